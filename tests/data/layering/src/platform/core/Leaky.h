#pragma once
#include <vector>
#include "race/RaceManager.h"
