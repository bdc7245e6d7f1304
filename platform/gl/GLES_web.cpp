// GLES in a browser: the fixed-function layer's table filled with emscripten's WebGL 2 functions
// under their emscripten_gl names (its glEnable, ... would be the layer's own).
// Depends on emscripten's WebGL library.
#include "GLES.h"

namespace gles {

// C functions (their names are not the namespace's), declared with the table's own types.
extern "C" {
#define TARNIS_GLES_DECLARE(ret, name, params) ret emscripten_gl##name params;
TARNIS_GLES_FUNCTIONS(TARNIS_GLES_DECLARE)
#undef TARNIS_GLES_DECLARE
}

bool Load(Functions& f)
{
#define TARNIS_GLES_LOAD(ret, name, params) f.name = emscripten_gl##name;
    TARNIS_GLES_FUNCTIONS(TARNIS_GLES_LOAD)
#undef TARNIS_GLES_LOAD
    return true;
}

}  // namespace gles
