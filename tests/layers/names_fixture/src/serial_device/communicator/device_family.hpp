/*
 * Fixes each device kind's number explicitly, so reordering the enumerators changes no value.
 */
#pragma once
enum class DeviceKind { Quill = 0, Quill2 = 1 };
