#pragma once
// The demo market of a first start: a per-user folder without a `driver` gets a demo market and a
// `driver` naming it, so that the program opens on something.

#include <string>

#include "data/status.h"
#include "demo/demo_market.h"

namespace kestrova {

// True when `folder` is a per-user folder that holds no `driver` yet.
bool NeedsDemoMarket(const std::string& folder);

// Creates `folder`, writes a demo market into its "demo-data/" and then a `driver` naming it; a
// failure leaves no `driver`, so the next start tries again.
Status WriteDemoHome(const std::string& folder, const DemoOptions& options = {});

// The demo market's directory in `folder`, as its `driver` names it.
std::string DemoDataDir(const std::string& folder);

}  // namespace kestrova
