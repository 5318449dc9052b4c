/*
 * Compiles a vertex and a fragment stage with shared defines, links them, then sets uniforms by
 * name. A successful build has to come first, and use must precede the setters, because glUniform
 * calls write to whichever program is current.
 */
#include "engine/render/shader_program.hpp"

#include <epoxy/gl.h>

#include "engine/render/gl_context.hpp"

namespace kc {

namespace {
unsigned compile(GLenum stage, std::string_view defines, std::string_view source, std::string* error) {
  // GLSL wants #version ahead of other code, so the defines go after it and the source must not
  // carry its own.
  const std::string text = std::string("#version 330 core\n") + std::string(defines) + "\n" + std::string(source);
  const char* ptr = text.c_str();
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &ptr, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
  // GL names belong to a context; after a context change the same number could be another program,
  // so it is left alone.
  if (program_ != 0 && gl_context_ == gl_live_context_id()) glDeleteProgram(program_);
}

bool ShaderProgram::build(std::string_view vertex, std::string_view fragment, std::string_view defines,
                          std::string* error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, defines, vertex, error);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, defines, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are merely flagged here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = std::string("link: ") + log;
    glDeleteProgram(program);
    return false;
  }
  // Members change after a successful link, so a failed build leaves the earlier program usable.
  // Cached locations belong to the old link and are dropped.
  program_ = program;
  gl_context_ = gl_live_context_id();
  locations_.clear();
  return true;
}

void ShaderProgram::use() const { glUseProgram(program_); }

int ShaderProgram::location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  // A name the linker removed gives -1, which is cached too; glUniform ignores -1, so setting an
  // absent uniform is harmless.
  const int loc = glGetUniformLocation(program_, name);
  locations_.emplace(name, loc);
  return loc;
}

void ShaderProgram::set(const char* name, int v) { glUniform1i(location(name), v); }
void ShaderProgram::set(const char* name, float v) { glUniform1f(location(name), v); }
void ShaderProgram::set(const char* name, const Vec2& v) { glUniform2f(location(name), v.x, v.y); }
void ShaderProgram::set(const char* name, const Vec3& v) { glUniform3f(location(name), v.x, v.y, v.z); }
void ShaderProgram::set(const char* name, const Vec4& v) { glUniform4f(location(name), v.x, v.y, v.z, v.w); }
void ShaderProgram::set(const char* name, const Mat4& m) {
  glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::set_array(const char* name, const Vec4* v, int count) {
  glUniform4fv(location(name), count, glm::value_ptr(v[0]));
}

}  // namespace kc
