#pragma once
// The few wide file functions Parcelor needs for an entry whose name, stored
// as UTF-8, holds characters that the ANSI code page lacks.

#include "folders.h"

#include <string>

// The wide forms of probePath and createFolderChain (folders.h).
PathKind probePath(const std::wstring& path);
void createFolderChain(const std::wstring& path);
