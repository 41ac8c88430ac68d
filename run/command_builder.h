#pragma once
// The texts the measurement run sends to the meter, built from the settings.
//
// The run command sets the ranging (automatic when either range is AUTO, else fixed with both
// ranges), for models other than 1 the function, and asks for the readings; each command is
// followed by the separator TPP[TBE]. It is built once per run and sent with a line feed added.
//   model 1, both AUTO             R0;?W;?S;
//   model 1, V2 A1                 R1;V2;A1;?W;?S;
//   model 3, V1 A3, function 4     R1;V1;A3;F4;?W;?VA;?VR;?P;?S;
#include <string>

#include "core/globals.h"

namespace km475 {

// SEROUT for the current settings (without its line feed).
std::string build_command(const Globals& g);
// The closing command the run sends at its end (without its line feed).
std::string closing_command(const Globals& g);

}  // namespace km475
