/*
 * Holds a canvas scale in elements 0 and 5 and a translation in elements 12 and 13.
 */
#include "platform/live2d.h"

namespace live2d {

ModelMatrix::ModelMatrix(float canvasWidth, float canvasHeight)
    : width_(canvasWidth), height_(canvasHeight) {}

void ModelMatrix::Scale(float sx, float sy) {
    m_[0] = sx;
    m_[5] = sy;
}

void ModelMatrix::MultScale(float sx, float sy) {
    m_[0] *= sx;
    m_[5] *= sy;
}

void ModelMatrix::SetPosition(float x, float y) {
    m_[12] = x;
    m_[13] = y;
}

void ModelMatrix::SetCenterPosition(float x, float y) {
    // Uses the current scale, so set that first: width 2 at scale 3 centred on 0 puts x at -3.
    SetPosition(x - width_ * m_[0] / 2, y - height_ * m_[5] / 2);
}

}  // namespace live2d
