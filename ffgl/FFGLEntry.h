// The entry point's own queries, shared by several function codes.
//
// Both obtain the prototype first (creating it through InitialisePlugin when
// it is missing) and answer 32-bit values; neither reads an instance.
#pragma once

#include <cstdint>

// The prototype's type code of a parameter; FF_FAIL for an undeclared number
// and when no prototype can be had.
std::uint32_t QueryParameterType(std::uint32_t parameterNumber);

// The FF_GET_PLUGIN_CAPS answer for one capability code.
std::uint32_t QueryPluginCaps(std::uint32_t capability);
