#pragma once

// The system's own shared routines. A window that includes this header has them all: the
// parameters, the date, amount and check routines, the query and grid routines, and the asset
// numbers (each in a unit of its own).
#include "AssetNumbers.h"
#include "CheckRoutines.h"
#include "DateRoutines.h"
#include "GridRoutines.h"
#include "MoneyRoutines.h"
#include "QueryRoutines.h"
#include "RunProgram.h"
#include "SysUserParams.h"

// The system's own start-up environment: called by the program entry right after the application
// object exists, before any window or connection. Sets the application title, the system code "G"
// and the date, time and currency formats (formatSettings()) for the whole run.
void InitSysEnvironment();
