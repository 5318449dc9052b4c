/*
 * Creates OpenGL 3.3 core contexts that need no window or surface, and tracks which context is
 * live through one process-wide id. Creation goes through EGL in a fixed order: display,
 * initialisation, config, API, context, make current. Only a context that got through all of it
 * receives an id. Opening, making current and closing then keep the live id in step, and GPU
 * objects compare against it before they touch GL.
 */
#include "engine/render/gl_context.hpp"

#include <epoxy/gl.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace kc {

namespace {
// 0 means no live context; ids are handed out from 1.
unsigned g_live_id = 0;
unsigned g_next_id = 1;

void set_error(std::string* error, const std::string& text) {
  if (error) *error = text;
}
}  // namespace

unsigned gl_live_context_id() { return g_live_id; }

// Each context gets a new number, so objects left over from a closed context do not match a later
// one.
unsigned gl_context_opened() {
  g_live_id = g_next_id++;
  return g_live_id;
}

void gl_context_made_current(unsigned id) { g_live_id = id; }

void gl_context_closed(unsigned id) {
  // Closing a context that is not the live one must leave the live id alone.
  if (g_live_id == id) g_live_id = 0;
}

std::unique_ptr<GlContext> GlContext::create_headless(std::string* error) {
  // The 1.5 entry point aborts through epoxy before any display exists, so
  // ask for the extension name directly.
  auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!get_platform_display) {
    set_error(error, "EGL has no eglGetPlatformDisplayEXT");
    return nullptr;
  }
  EGLDisplay display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    set_error(error, "no surfaceless EGL display");
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    set_error(error, "eglInitialize failed (is libgl1-mesa-dri installed?)");
    return nullptr;
  }
  const EGLint config_attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                   EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                   EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, config_attribs, &config, 1, &count) || count < 1) {
    eglTerminate(display);
    set_error(error, "no EGL pbuffer config");
    return nullptr;
  }
  // Must precede eglCreateContext, which makes a context for the bound API; EGL's default is
  // OpenGL ES.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    eglTerminate(display);
    set_error(error, "eglBindAPI(EGL_OPENGL_API) failed");
    return nullptr;
  }
  const EGLint context_attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                    EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attribs);
  if (context == EGL_NO_CONTEXT) {
    eglTerminate(display);
    set_error(error, "eglCreateContext for GL 3.3 core failed");
    return nullptr;
  }
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    eglTerminate(display);
    set_error(error, "eglMakeCurrent without a surface failed");
    return nullptr;
  }
  std::unique_ptr<GlContext> out(new GlContext());
  out->display_ = display;
  out->context_ = context;
  out->id_ = gl_context_opened();
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  out->renderer_name_ = name ? name : "";
  return out;
}

GlContext* GlContext::shared_headless(std::string* error) {
  static std::string shared_error;
  // Initialised once, so a failed attempt is not repeated: later calls return null with the stored
  // error. The static keeps ownership of the context.
  static std::unique_ptr<GlContext> shared = create_headless(&shared_error);
  if (!shared) set_error(error, shared_error);
  else shared->make_current();
  return shared.get();
}

bool GlContext::make_current() {
  if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) return false;
  // Set only after EGL has switched, so a failure leaves the previous id in place.
  g_live_id = id_;
  return true;
}

GlContext::~GlContext() {
  gl_context_closed(id_);
  // Unbinds only if this context is the current one, so another context's binding survives. EGL
  // puts off destroying a context while it is still current.
  if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  // The display is shared by every context of the process; terminating it
  // here would pull the rug from under the others.
}

}  // namespace kc
