#pragma once

// The test doubles live under lumo/test, next to their namespace; this path forwards there.
#include "lumo/test/MemoryDataManager.h"
