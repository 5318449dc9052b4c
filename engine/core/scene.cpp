/*
 * Owns the objects of one running scene and takes them through creation, copying, the frame phases
 * and removal. new_object files a parentless object in roots_ or templates_, and set_attached
 * later activates the subtree. Callbacks may add or cancel things in the middle of a pass, so the
 * frame loops go by index, removal blanks list slots, and flush_removals closes the gaps.
 * objects_, components_ and behaviours_ keep creation order, which lookups and frame passes rely
 * on.
 */
#include "engine/core/scene.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/engine.hpp"

namespace kc {

Scene::Scene(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), routines_(engine.clock()) {}

Scene::~Scene() {
  routines_.stop_all();
  // Tell everything it is going, roots first, then free in one go.
  for (Object* r : std::vector<Object*>(roots_)) {
    if (!r->is_alive()) continue;
    r->active_self_ = false;
    r->refresh_activation();
  }
  for (Component* c : components_)
    if (c) {
      c->removal_requested_ = true;
      c->on_detach();
    }
  // The raw-pointer lists empty before finish_lifetime runs, so nothing can reach a component
  // through them then. services_ goes last and so outlives the objects.
  components_.clear();
  behaviours_.clear();
  invokes_.clear();
  for (auto& o : objects_) o->finish_lifetime();
  objects_.clear();
  services_.clear();
}

double Scene::now() const { return engine_->time().time; }

Object* Scene::new_object(std::string name, Object* parent, bool as_template) {
  objects_.push_back(std::make_unique<Object>(*this, next_id_++, std::move(name)));
  Object* o = objects_.back().get();
  // as_template counts only for a parentless object, since a child takes its parent's template
  // status. A child is reached through its parent's transform and enters neither roots_ nor
  // templates_.
  if (parent) {
    o->is_template_ = parent->is_template_;
    o->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&o->transform_);
  } else if (as_template) {
    o->is_template_ = true;
    templates_.push_back(o);
  } else {
    roots_.push_back(o);
  }
  return o;
}

Object* Scene::create_object(std::string name, Object* parent) {
  Object* o = new_object(std::move(name), parent, false);
  if (!o->is_template_) set_attached(*o);
  return o;
}

Object* Scene::create_detached(std::string name, Object* parent, bool as_template) {
  return new_object(std::move(name), parent, as_template);
}

void Scene::set_attached(Object& o) {
  // Mark the subtree part of the scene, then tell it top-down.
  std::vector<Object*> stack{&o};
  while (!stack.empty()) {
    Object* cur = stack.back();
    stack.pop_back();
    cur->attached_ = true;
    for (Transform* c : cur->transform_.children_) stack.push_back(&c->object());
  }
  o.refresh_activation();
}

void Scene::parent_changed(Object& o) {
  if (o.is_template_) return;
  // Dropping the entry first covers both directions: an object that gained a parent leaves the
  // list, and one without a parent ends up in it once, not twice.
  roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
  // A new top-level object goes last, as a fresh one would.
  if (!o.transform_.parent_ && o.is_alive()) roots_.push_back(&o);
}

void Scene::activate_loaded() {
  for (Object* r : std::vector<Object*>(roots_))
    if (!r->attached_) set_attached(*r);
  for (Object* t : templates_) {
    std::vector<Object*> stack{t};
    while (!stack.empty()) {
      Object* cur = stack.back();
      stack.pop_back();
      cur->attached_ = true;  // reachable, but never active
      for (Transform* c : cur->transform_.children_) stack.push_back(&c->object());
    }
  }
}

Object* Scene::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  bool tmpl = path.front() == '@';
  if (path.front() == '/' || tmpl) path.remove_prefix(1);
  // For "/A/B/C" the head is "A" and the rest "B/C"; for "/A" the rest is empty. Roots may share a
  // name: when one lacks the rest of the path, the loop goes on to the next.
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (Object* r : tmpl ? templates_ : roots_) {
    if (r->name() != head || r->pending_removal() || !r->is_alive()) continue;
    if (rest.empty()) return r;
    if (Transform* t = r->transform().find(rest)) return &t->object();
  }
  return nullptr;
}

Object* Scene::find_with_tag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->tag() == tag && o->active_in_hierarchy() && !o->pending_removal()) return o.get();
  return nullptr;
}

std::vector<Object*> Scene::find_all_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  for (auto& o : objects_)
    if (o->tag() == tag && o->active_in_hierarchy() && !o->pending_removal()) out.push_back(o.get());
  return out;
}

Component* Scene::find_instance(const ClassInfo& info) const {
  Component* fallback = nullptr;
  for (Component* c : components_) {
    // Compares the exact class, so a derived class does not match, unlike the dynamic_cast in the
    // template version. The first inactive instance is returned only when no active one exists.
    if (!c || c->class_info() != &info || c->object().is_template() || c->pending_removal()) continue;
    if (c->is_active_and_enabled()) return c;
    if (!fallback) fallback = c;
  }
  return fallback;
}

std::vector<Object*> Scene::objects_in_tree_order() const {
  std::vector<Object*> out;
  // Pushed in reverse so that the first pops first: with roots A and D, and B and C under A, the
  // output is A, B, C, D. Skipping an object pending removal also skips everything below it.
  std::vector<Object*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->pending_removal()) continue;
    out.push_back(o);
    auto& kids = o->transform_.children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
  }
  return out;
}

Object* Scene::object_by_id(unsigned id) const {
  // Ids grow with creation and objects_ keeps creation order.
  auto it = std::lower_bound(objects_.begin(), objects_.end(), id,
                             [](const std::unique_ptr<Object>& o, unsigned v) { return o->id() < v; });
  // lower_bound yields the first id not below the wanted one, so the match must be checked: with
  // ids 1, 2 and 5 left, asking for 3 lands on 5 and returns null.
  return (it != objects_.end() && (*it)->id() == id) ? it->get() : nullptr;
}

void Scene::copy_tree(const Object& src, Object* dst_parent, RemapTable& map,
                      std::vector<std::pair<const Object*, Object*>>& pairs) {
  Object* dst = new_object(src.name(), dst_parent, false);
  dst->is_template_ = false;
  dst->tag_ = src.tag_;
  dst->layer_ = src.layer_;
  dst->active_self_ = src.active_self_;
  dst->transform_.local_position_ = src.transform_.local_position_;
  dst->transform_.local_rotation_ = src.transform_.local_rotation_;
  dst->transform_.local_scale_ = src.transform_.local_scale_;
  map.add(&src, dst);
  pairs.emplace_back(&src, dst);
  for (auto& c : src.components_) {
    if (c->pending_removal() || !c->class_info()) continue;
    auto made = c->class_info()->create();
    made->enabled_ = c->enabled_;
    Component* nc = dst->attach(std::move(made), c->class_info());
    map.add(c.get(), nc);
  }
  for (Transform* t : src.transform_.children_) copy_tree(t->object(), dst, map, pairs);
}

Object* Scene::spawn(const Object& original, Object* parent) { return spawn_impl(original, parent, nullptr, nullptr); }

Object* Scene::spawn(const Object& original, const Vec3& position, const Quat& rotation, Object* parent) {
  return spawn_impl(original, parent, &position, &rotation);
}

Object* Scene::spawn_impl(const Object& original, Object* parent, const Vec3* position, const Quat* rotation) {
  // A template parent is dropped, so the copy becomes a top-level object rather than part of the
  // template.
  if (parent && parent->is_template_) parent = nullptr;
  RemapTable map;
  std::vector<std::pair<const Object*, Object*>> pairs;
  // Build the copy detached, so its behaviours wake only once every field is set.
  copy_tree(original, nullptr, map, pairs);
  Object* root = pairs.front().second;
  roots_.pop_back();  // copy_tree put the new root among the roots; it goes where asked
  // Fields wait for this second pass because a reference may point at an object or component
  // copied later; only now is map complete.
  for (auto& [from, to] : pairs)
    for (size_t i = 0; i < from->components_.size() && i < to->components_.size(); ++i) {
      const Component& sc = *from->components_[i];
      Component& dc = *to->components_[i];
      for (const FieldInfo& f : sc.class_info()->fields)
        if (f.copy) f.copy(sc, dc, map);
      dc.copy_extra(sc, map);
    }
  if (parent) {
    root->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&root->transform_);
  } else {
    roots_.push_back(root);
  }
  // A placement given to a spawn is a world placement.
  if (position) root->transform_.set_position(*position);
  if (rotation) root->transform_.set_rotation(*rotation);
  // Placement is set before this call, so callbacks run by the activation see the final position.
  // Under an unattached parent the copy stays unattached too.
  if (!parent || parent->attached_) set_attached(*root);
  return root;
}

// Only queues the removal; flush_removals carries it out. A negative delay counts as zero: at time
// 10, a delay of -2 gives a due time of 10.
void Scene::remove(Object& o, float delay) { removals_.push_back({&o, nullptr, now() + std::max(0.0f, delay)}); }
void Scene::remove(Component& c, float delay) { removals_.push_back({nullptr, &c, now() + std::max(0.0f, delay)}); }

void Scene::register_component(Component& c) {
  c.seq_ = next_seq_++;
  components_.push_back(&c);
  if (c.is_behaviour()) behaviours_.push_back(static_cast<Behaviour*>(&c));
}

void Scene::queue_start(Behaviour& b) { pending_start_.emplace_back(&b); }

void Scene::run_starts() {
  // Starts queued by a start() run in this same pass.
  for (size_t i = 0; i < pending_start_.size(); ++i) {
    Behaviour* b = pending_start_[i].get();
    if (!b) continue;
    // Cleared before the checks, so a behaviour skipped here for being inactive is no longer
    // marked as queued.
    b->start_queued_ = false;
    if (b->started_ || !b->is_active_and_enabled()) continue;
    b->started_ = true;
    b->start();
  }
  pending_start_.clear();
}

void Scene::run_fixed_update() {
  // Taking the size first leaves behaviours added by a callback for a later pass, and indexing
  // stays valid when the vector grows. run_update and run_late_update work the same way.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours_[i]; b && b->started_ && b->live_) b->fixed_update();
}

void Scene::run_physics_services(float dt) {
  for (size_t i = 0; i < services_.size(); ++i) services_[i].second->physics_step(dt);
}

void Scene::run_update() {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours_[i]; b && b->started_ && b->live_) b->update();
}

void Scene::run_late_update() {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours_[i]; b && b->started_ && b->live_) b->late_update();
}

void Scene::add_invoke(Behaviour& b, std::function<void()> fn, float delay) {
  invokes_.push_back({&b, b.alive_token(), std::move(fn), now() + std::max(0.0f, delay), next_seq_++});
}

void Scene::cancel_invokes(const Behaviour& b) {
  // Entries are blanked, not erased, because a cancel made from inside run_invokes would otherwise
  // shift the entries under its loop.
  for (auto& inv : invokes_)
    if (inv.owner == &b) inv.fn = nullptr;
}

void Scene::run_invokes() {
  const double t = now();
  // Calls added by a function that runs here sit at index n or beyond and wait for the next run,
  // even with zero delay.
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!invokes_[i].fn || invokes_[i].due > t + 1e-7) continue;
    // Moved out before it runs, since the function may add invokes and reallocate the vector. The
    // explicit null marks the entry for erasing; a moved-from std::function has no guaranteed
    // state.
    auto fn = std::move(invokes_[i].fn);
    invokes_[i].fn = nullptr;
    if (!invokes_[i].alive.expired()) fn();
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invoke& v) { return !v.fn; }),
                 invokes_.end());
}

void Scene::destroy_component_now(Component& c) {
  c.removal_requested_ = true;
  if (c.live_) {
    c.live_ = false;
    c.on_deactivate();
  }
  c.on_detach();
  // Slots become null instead of being erased, so indexes held by loops over these lists stay
  // valid; lists_dirty_ asks flush_removals to compact them.
  for (auto& p : components_)
    if (p == &c) p = nullptr;
  for (auto& p : behaviours_)
    if (p == &c) p = nullptr;
  lists_dirty_ = true;
  auto& v = c.object_->components_;
  auto it = std::find_if(v.begin(), v.end(), [&](const auto& u) { return u.get() == &c; });
  if (it != v.end()) {
    // Ownership leaves the object's list before end_lifetime runs. The memory goes when keep
    // leaves scope, so c must not be used after that.
    std::unique_ptr<Component> keep = std::move(*it);
    v.erase(it);
    keep->end_lifetime();
  }
}

void Scene::destroy_object_now(Object& o) {
  // The whole subtree goes: switch it off first so every behaviour sees on_disable.
  o.removal_requested_ = true;
  std::vector<Object*> subtree;
  std::vector<Object*> stack{&o};
  while (!stack.empty()) {
    Object* cur = stack.back();
    stack.pop_back();
    cur->removal_requested_ = true;
    subtree.push_back(cur);
    for (Transform* c : cur->transform_.children_) stack.push_back(&c->object());
  }
  if (o.active_in_hierarchy_) {
    o.active_self_ = false;
    o.refresh_activation();
  }
  for (Object* cur : subtree)
    for (size_t i = cur->components_.size(); i-- > 0;) destroy_component_now(*cur->components_[i]);
  o.transform_.detach_from_parent();
  roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
  templates_.erase(std::remove(templates_.begin(), templates_.end(), &o), templates_.end());
  for (Object* cur : subtree) cur->finish_lifetime();
}

void Scene::flush_removals() {
  const double t = now();
  bool any = false;
  // Removals asked for by on_destroy callbacks run in the same flush.
  for (size_t i = 0; i < removals_.size(); ++i) {
    if (removals_[i].due > t + 1e-7) continue;
    // Copied, because callbacks below may append to removals_ and move its storage. Setting due to
    // -1 marks the entry as finished; if its target is already gone, the entry is simply dropped.
    Ref<Object> ob = removals_[i].object;
    Ref<Component> co = removals_[i].component;
    removals_[i].due = -1;
    if (ob && ob->is_alive()) {
      destroy_object_now(*ob);
      any = true;
    } else if (co) {
      destroy_component_now(*co);
      any = true;
    }
  }
  removals_.erase(std::remove_if(removals_.begin(), removals_.end(), [](const Removal& r) { return r.due < 0; }),
                  removals_.end());
  if (any) {
    // remove_if keeps the order of the survivors, which the binary search in object_by_id needs.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->is_alive(); }),
                   objects_.end());
  }
  if (lists_dirty_) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    lists_dirty_ = false;
  }
}

}  // namespace kc
