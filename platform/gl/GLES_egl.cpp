// GLES on EGL: the layer's table filled through eglGetProcAddress, which Mesa answers for every
// core function (EGL_KHR_get_all_proc_addresses). libGLESv2 is never linked by name: its glEnable
// would be the layer's.
// Depends on EGL.
#include "GLES.h"

#include <EGL/egl.h>

#include <cstdio>

namespace gles {

bool Load(Functions& f)
{
    bool complete = true;
#define TARNIS_GLES_LOAD(ret, name, params)                                                 \
    f.name = reinterpret_cast<ret(*) params>(eglGetProcAddress("gl" #name));               \
    if (!f.name) {                                                                          \
        std::fprintf(stderr, "GL layer: the OpenGL ES driver has no gl%s\n", #name);         \
        complete = false;                                                                   \
    }
    TARNIS_GLES_FUNCTIONS(TARNIS_GLES_LOAD)
#undef TARNIS_GLES_LOAD
    return complete;
}

}  // namespace gles
