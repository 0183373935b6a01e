#pragma once
#include "device/quill/family.hpp"
#include "device/quill2/family.hpp"

using FamilyList = boost::mp11::mp_list<quill::QuillFamily, quill2::Quill2Family>;
