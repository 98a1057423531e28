#pragma once

#include "framework/context.h"

namespace quorvel::generated {

// Defined by generated code: the configuration compiled in at build time plus the
// embedded asset table. Throws when the configuration is unusable.
framework::Context make_context();

}  // namespace quorvel::generated
