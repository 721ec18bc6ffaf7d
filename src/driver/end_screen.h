// The end screen printed in text mode: the Esc line when the show was cut short, then the logo.
#pragma once

#include <cstdio>
#include <string>

// The bytes as stored (code page 437).
std::string endScreenBytes(bool escaped);
// Writes the end screen as stored, or translated to UTF-8 on a UTF-8 terminal.
void writeEndScreen(std::FILE* out, bool escaped);
