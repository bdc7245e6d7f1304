// ModelWalk — DrawModel: the face walk sent to OpenGL in immediate mode, one GL_TRIANGLES
// batch for the whole model.
// Depends on OpenGL 1.1.
#include "ModelWalk.h"

#include <GL/gl.h>

namespace {

struct GLSink {
    void Begin() { glBegin(GL_TRIANGLES); }
    void Normal(const float* n) { glNormal3f(n[0], n[1], n[2]); }
    void TexCoord(const float* t) { glTexCoord2f(t[0], t[1]); }
    void Vertex(const float* p) { glVertex3f(p[0], p[1], p[2]); }
    void End() { glEnd(); }
};

}  // namespace

void DrawModel(const Model& model, bool withTexCoords)
{
    GLSink sink;
    WalkModel(model, withTexCoords, sink);
}
