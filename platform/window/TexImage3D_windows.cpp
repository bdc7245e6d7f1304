// TexImage3D (Windows) — opengl32 exports only OpenGL 1.1; the GLU linked into the programs
// (Mesa's, as on Linux) names one later entry point (glTexImage3D, for 3D mipmaps), which comes
// here through the entry-point lookup of the current context, as every call beyond 1.1 does.
#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

extern "C" void APIENTRY glTexImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                      GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels)
{
    auto call = reinterpret_cast<PFNGLTEXIMAGE3DPROC>(SDL_GL_GetProcAddress("glTexImage3D"));
    if (call) call(target, level, internalFormat, width, height, depth, border, format, type, pixels);
}
