#pragma once

namespace qme {

// Registers the automation classes of the host.
void registerHostClasses();

} // namespace qme
