#pragma once
// Headless OpenGL 3.3 core context on Mesa's surfaceless EGL platform. There
// is no default framebuffer: everything is drawn into framebuffer objects.
#include <memory>
#include <string>

namespace kc {

// GPU objects remember the id of the context they were made in and only free
// themselves while that context is still alive, so a texture that outlives
// its context (a test tearing down, the window closing) never calls GL.
unsigned gl_live_context_id();
unsigned gl_context_opened();      // a context became current; returns its id
void gl_context_made_current(unsigned id);  // an opened context is current again
void gl_context_closed(unsigned id);

class GlContext {
 public:
  // Returns null and fills `error` when EGL or the GL driver is unavailable.
  static std::unique_ptr<GlContext> create_headless(std::string* error = nullptr);
  // One context per process for tests and tools that only need "a" context.
  static GlContext* shared_headless(std::string* error = nullptr);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  bool make_current();
  const std::string& renderer_name() const { return renderer_name_; }

 private:
  GlContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned id_ = 0;
  std::string renderer_name_;
};

}  // namespace kc
