#pragma once
// The rows of the samples file (RFC 4180, the readings' cells as km475-report csv writes them):
//
//   time,elapsed_s,run,model,volt_V,curr_A,watt_W,pf,va_VA,var_VAR,freq_Hz,energy_Wh,overload
//   2026-12-24T22:18:00.321+01:00,0.402,1,KM483,109.83,2.19,230.3,0.957,240.68,69.75,60.02,0.026,
//
// time: the local moment the reply was accepted (samples/local_time.h); elapsed_s: seconds since
// the run began, three decimals; run: the run's number since km475 started, from 1; model: the
// model's name (KM481, KM483, KM487). Then every reading column there is, in the report's order,
// each the reading's number in SI base units (kilowatts as watts), empty where the reply carried
// no such reading (a KM481 has no VA, VAR or frequency) or holds no number (an overload); the
// run's watt-hour total after the reply; and the overload cell naming the overloaded columns.
#include <string>
#include <string_view>

#include "core/run_observer.h"

namespace km475 {

// The header row, with its row end.
std::string samples_header();
// The row of one accepted reply, with its row end.
std::string sample_row(std::string_view time, int run, const AccountedReply& reply);

}  // namespace km475
