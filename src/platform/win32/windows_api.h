// The Windows API for the backend. <windows.h> defines function-like names as macros
// (DefineDosDevice, GetModuleFileName) that collide with the port's own operation names, so
// every backend file includes the system header through here, with those macros removed.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef CreateDirectory
#undef CreateProcess
#undef DefineDosDevice
#undef DeleteFile
#undef GetModuleFileName
