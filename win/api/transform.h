// Contract: the vertex transform shared by the platform's packet builders and the engine's
// chunk-model drawer.
//
// Vertex transform by the engine's current matrix (row-vector convention, translation in the
// fourth row), used by every world-space packet builder and the chunk-model drawer.
#pragma once

// The matrix the transforms read: 16 floats, row by row: the engine's current matrix.
extern const float* gTransformMatrix;

// out xyz := (x, y, z, 1) x M for count vertices; strides are in 32-bit words.
void TransformVertices(const float* in, float* out, int count, int outStride, int inStride);
// Positions as above into out words 0-2; normals (in words 3-5) x the upper 3x3 into out
// words 4-6 (word 3 is left alone).
void TransformVerticesWithNormals(const float* in, int count, float* out, int outStride, int inStride);
