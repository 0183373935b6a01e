#pragma once
// The finger model built into the program: a TensorFlow Lite flatbuffer, never written
// to disk. Each hand makes its model from its own copy of these bytes.
#include <span>

namespace tessaron::device::fennick {

std::span<const unsigned char> fennick_tflite_model();

}  // namespace tessaron::device::fennick
