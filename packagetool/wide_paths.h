#pragma once
// The few wide file functions Parcelor needs for an entry whose name, stored
// as UTF-8, holds characters that the ANSI code page lacks.

#include "folders.h"

#include <string>

// What the path names (a trailing '\' is ignored).
PathKind probeWidePath(const std::wstring& path);

// Creates the folder and every missing folder above it; failures are ignored.
void createWideFolderChain(const std::wstring& path);
