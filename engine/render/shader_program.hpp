#pragma once
// A linked GL program with its uniform locations looked up once by name.
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/math.hpp"

namespace kc {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles "#version 330 core" + defines + source for each stage. On
  // failure returns false and fills `error` with the driver's log.
  bool build(std::string_view vertex, std::string_view fragment, std::string_view defines, std::string* error);
  bool valid() const { return program_ != 0; }
  void use() const;
  unsigned id() const { return program_; }

  int location(const char* name);
  void set(const char* name, int v);
  void set(const char* name, float v);
  void set(const char* name, const Vec2& v);
  void set(const char* name, const Vec3& v);
  void set(const char* name, const Vec4& v);
  void set(const char* name, const Mat4& m);
  void set_array(const char* name, const Vec4* v, int count);

 private:
  unsigned program_ = 0;
  unsigned gl_context_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace kc
