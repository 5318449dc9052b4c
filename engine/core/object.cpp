/*
 * Gives a scene object its components and keeps them informed about whether they are live. A
 * change of the own flag or of the parent leads to refresh_activation(), which recomputes the
 * state, has tell_components() notify this object's components and then descends into the
 * children. Components attached later go through the same notification once the object itself is
 * attached.
 */
#include "engine/core/object.hpp"

#include <algorithm>

#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"

namespace kc {

Object::Object(Scene& scene, unsigned id, std::string name)
    : scene_(&scene), id_(id), name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

const ClassInfo& class_info_of(std::type_index t) {
  const ClassInfo* ci = Registry::instance().find(t);
  if (!ci) throw std::logic_error(std::string("class not declared to the registry: ") + t.name());
  return *ci;
}

std::string Object::path() const {
  std::vector<const Object*> chain;
  for (const Transform* t = &transform_; t; t = t->parent()) chain.push_back(&t->object());
  std::string out;
  const Object* root = chain.back();
  // The last link of the chain is the root, and its kind picks the prefix: B under A gives "/A/B",
  // or "@A/B" when A is a template.
  out += root->is_template_ ? "@" : "/";
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) out += "/";
    out += (*it)->name_;
  }
  return out;
}

Component* Object::add_component(const ClassInfo& info) {
  return attach(info.create(), &info);
}

Component* Object::attach(std::unique_ptr<Component> c, const ClassInfo* info) {
  Component* raw = c.get();
  // Owner and class are set before registration and on_attach(), so both can already rely on them.
  raw->object_ = this;
  raw->class_info_ = info;
  components_.push_back(std::move(c));
  scene_->register_component(*raw);
  raw->on_attach();
  if (attached_) tell_components();
  return raw;
}

Component* Object::get_component(const ClassInfo& info) const {
  for (auto& c : components_)
    if (!c->pending_removal() && c->class_info() == &info) return c.get();
  // A derived class answers for its base.
  for (auto& c : components_) {
    if (c->pending_removal()) continue;
    auto* probe = c.get();
    if (std::type_index(typeid(*probe)) == info.type) return probe;
  }
  return nullptr;
}

Component* Object::get_component(std::string_view class_name) const {
  const ClassInfo* ci = Registry::instance().find(class_name);
  return ci ? get_component(*ci) : nullptr;
}

void Object::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  refresh_activation();
}

void Object::on_parent_changed() {
  scene_->parent_changed(*this);
  refresh_activation();
}

void Object::refresh_activation() {
  const Transform* p = transform_.parent();
  bool parent_active = p ? p->object().active_in_hierarchy_ : true;
  bool now = attached_ && !is_template_ && active_self_ && parent_active;
  // Children depend on this object only through active_in_hierarchy_, so an unchanged result ends
  // the walk. Switching on a child of an inactive parent stops here.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  tell_components();
  // Children may be removed by callbacks: walk a copy, skipping the gone.
  std::vector<Ref<Transform>> kids(transform_.children().begin(), transform_.children().end());
  for (auto& k : kids)
    if (k) k->object().refresh_activation();
}

void Object::tell_components() {
  // A callback may add components and reallocate the vector, hence the index and the size read
  // anew on each pass.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    bool live = active_in_hierarchy_ && c->enabled_ && !c->removal_requested_;
    if (live == c->live_) continue;
    // Stored before the callback, so a nested call does not notify the same change twice.
    c->live_ = live;
    if (live) c->on_activate();
    else c->on_deactivate();
  }
}

}  // namespace kc
