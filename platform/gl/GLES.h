// GLES — the OpenGL ES 3.0 / WebGL 2 functions the fixed-function layer draws with, reached
// through one table: the layer's own exported glEnable, glTexImage2D, ... carry the very names of
// the functions it calls, so the backend's are looked up by name (EGL natively, emscripten's
// emscripten_gl* on the web) and never linked by name.
// Depends on the GL headers' types only.
#pragma once

#include <GL/gl.h>

namespace gles {

// Plain char, standing in for GLchar in every string parameter of the list below. Both the
// struct's members and the web build's emscripten_gl declarations are typed from the same list, so
// each loader assigns functions whose types match the members exactly.
typedef char GLchar_;

// X(return type, name without "gl", parameters)
#define TARNIS_GLES_FUNCTIONS(X)                                                                               \
    X(void, ActiveTexture, (GLenum))                                                                           \
    X(void, AttachShader, (GLuint, GLuint))                                                                    \
    X(void, BindAttribLocation, (GLuint, GLuint, const GLchar_*))                                              \
    X(void, BindBuffer, (GLenum, GLuint))                                                                      \
    X(void, BindTexture, (GLenum, GLuint))                                                                     \
    X(void, BindVertexArray, (GLuint))                                                                         \
    X(void, BlendFunc, (GLenum, GLenum))                                                                       \
    X(void, BufferData, (GLenum, long, const void*, GLenum))                                                   \
    X(void, BufferSubData, (GLenum, long, long, const void*))                                                  \
    X(void, Clear, (GLbitfield))                                                                               \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                                  \
    X(void, ClearDepthf, (GLfloat))                                                                            \
    X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                                           \
    X(void, CompileShader, (GLuint))                                                                           \
    X(GLuint, CreateProgram, ())                                                                               \
    X(GLuint, CreateShader, (GLenum))                                                                          \
    X(void, CullFace, (GLenum))                                                                                \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                                          \
    X(void, DepthFunc, (GLenum))                                                                               \
    X(void, DepthMask, (GLboolean))                                                                            \
    X(void, DepthRangef, (GLfloat, GLfloat))                                                                   \
    X(void, Disable, (GLenum))                                                                                 \
    X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                                              \
    X(void, Enable, (GLenum))                                                                                  \
    X(void, EnableVertexAttribArray, (GLuint))                                                                 \
    X(void, Finish, ())                                                                                        \
    X(void, Flush, ())                                                                                         \
    X(void, FrontFace, (GLenum))                                                                               \
    X(void, GenBuffers, (GLsizei, GLuint*))                                                                    \
    X(void, GenTextures, (GLsizei, GLuint*))                                                                   \
    X(void, GenVertexArrays, (GLsizei, GLuint*))                                                               \
    X(GLenum, GetError, ())                                                                                    \
    X(void, GetFloatv, (GLenum, GLfloat*))                                                                     \
    X(void, GetIntegerv, (GLenum, GLint*))                                                                     \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar_*))                                          \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                                            \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar_*))                                           \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                                             \
    X(const GLubyte*, GetString, (GLenum))                                                                     \
    X(GLint, GetUniformLocation, (GLuint, const GLchar_*))                                                     \
    X(void, LinkProgram, (GLuint))                                                                             \
    X(void, PixelStorei, (GLenum, GLint))                                                                      \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                               \
    X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                                         \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar_* const*, const GLint*))                              \
    X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))          \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                                            \
    X(void, Uniform1fv, (GLint, GLsizei, const GLfloat*))                                                      \
    X(void, Uniform1iv, (GLint, GLsizei, const GLint*))                                                        \
    X(void, Uniform2fv, (GLint, GLsizei, const GLfloat*))                                                      \
    X(void, Uniform3fv, (GLint, GLsizei, const GLfloat*))                                                      \
    X(void, Uniform4fv, (GLint, GLsizei, const GLfloat*))                                                      \
    X(void, UniformMatrix3fv, (GLint, GLsizei, GLboolean, const GLfloat*))                                     \
    X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                                     \
    X(void, UseProgram, (GLuint))                                                                              \
    X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                     \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))

// One function pointer per entry of TARNIS_GLES_FUNCTIONS, named without the gl prefix and called
// as f.Enable(...), f.Clear(...) and so on. Every member starts null, and gles::Load fills them.
// On EGL a function the driver lacks stays null, and Load then returns false. Adding an entry to
// the list adds the member and its loading on both the EGL and web paths, with no other change.
// Callers should check Load's result before making any call through the table.
struct Functions {
// For example, X(void, Clear, (GLbitfield)) becomes "void(*Clear)(GLbitfield) = nullptr;".
// X(GLuint, CreateShader, (GLenum)) becomes "GLuint(*CreateShader)(GLenum) = nullptr;". The
// parameter list in parentheses is pasted as written, which keeps multi-parameter types intact.
#define TARNIS_GLES_MEMBER(ret, name, params) ret(*name) params = nullptr;
    // The expansion happens inside the struct body, so every entry becomes a data member in list
    // order.
    TARNIS_GLES_FUNCTIONS(TARNIS_GLES_MEMBER)
#undef TARNIS_GLES_MEMBER
};

// Fills the table from the backend's GLES; false, with the missing function named on standard
// error, when one is missing. One source per system defines it.
bool Load(Functions& functions);

}  // namespace gles
