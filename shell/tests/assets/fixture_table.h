// The table generated from tests/fixtures/dist-small by the build's own embedding step.
#pragma once

#include "framework/assets/asset_table.h"

namespace quorvel::fixture_assets {
const quorvel::framework::AssetTable& embedded_assets();
}  // namespace quorvel::fixture_assets
