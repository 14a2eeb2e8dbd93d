// The host's enumerations, with the host's member names.
#pragma once

namespace moravale::host::kel {

// Kinds of downloadable bundles (`kel_external_bundle_type` of `framework`).
enum class external_bundle_type { game_resources };

}  // namespace moravale::host::kel
