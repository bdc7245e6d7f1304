// ModelWalk — the face walk over a model's tables, written once for any receiver of corners:
// DrawModel hands them to OpenGL, and the tests hand them to a recorder.
// Depends on Models.h only.
#pragma once

#include "Models.h"

// Calls sink.Begin(); then, for every face in table order and its corners 0, 1, 2:
// sink.Normal(normal of entry 3 + c), only with texture coordinates sink.TexCoord(texture
// coordinate of entry 6 + c), sink.Vertex(position of entry c); then sink.End(). Texture
// coordinates are sent only when asked for and the model has them, so entries 6 to 8 of a
// model without them are never read.
template <class Sink>
void WalkModel(const Model& model, bool withTexCoords, Sink& sink)
{
    const bool sendTexCoords = withTexCoords && model.texCoords != nullptr && model.recordWidth == 9;
    sink.Begin();
    const int16_t* record = model.faces;
    for (int face = 0; face < model.faceCount; ++face, record += model.recordWidth) {
        for (int c = 0; c < 3; ++c) {
            sink.Normal(model.normals + 3 * record[3 + c]);
            if (sendTexCoords) sink.TexCoord(model.texCoords + 2 * record[6 + c]);
            sink.Vertex(model.positions + 3 * record[c]);
        }
    }
    sink.End();
}
