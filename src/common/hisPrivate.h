#pragma once

// The system's own start-up environment: called by the program entry right after the application
// object exists, before any window or connection. Sets the application title, the system code "G"
// and the date, time and currency formats (formatSettings()) for the whole run.
void InitSysEnvironment();
