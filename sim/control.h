#pragma once
// Run-time control of running simulated devices, one command a line, for scripts and
// benchmarks that need devices to drop off the network and come back, or settings to change
// on the device's side as someone at its front panel would change them:
//
//   silence TARGET...               stop answering (requests are still received and recorded)
//   wake TARGET...                  answer again
//   set IP FIELD VALUE              a device-wide setting, e.g. set 127.0.0.5 output_layout 12
//   set IP FIELD LINE VALUE         a per-input setting, LINE 0..3: set 127.0.0.5 umd_enable 2 0
//   umd IP LINE TEXT                a UMD text (UTF-8, the rest of the line, cut to 16 units)
//   name IP TEXT                    the device name (the rest of the line, cut to 16 bytes)
//
// TARGET is an address, an inclusive range FIRST-LAST, or `all`. FIELD is the setting's name
// in the configuration JSON. Every command is answered with one line: "ok ..." or "error: ...".
#include <string>
#include <string_view>

#include "sim/multiviewer.h"

namespace kx::sim {

std::string RunControlCommand(DeviceHost& host, std::string_view line);

} // namespace kx::sim
