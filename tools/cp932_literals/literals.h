// The build's own step from readable UTF-8 sources to CP932 byte strings.
//
// The program's texts are Shift-JIS (CP932) bytes at run time, and the
// sources hold them as readable UTF-8.  Rather than rely on one compiler's
// execution character set, every source is copied before it is compiled,
// with each non-ASCII character of an ordinary string or character literal
// written as the \x escapes of its CP932 bytes.  So every compiler sees
// plain ASCII literals and builds the same bytes.
#pragma once
#include <string>

// Converts the text of a source file.  Left as they are: comments, u8, u, U
// and L literals (raw ones too), and everything outside literals.  An escape
// followed by a hexadecimal digit is closed and the string continued ("" "")
// so that the digit stays a character.  The copy starts with a #line
// directive naming `original_path`, and keeps every line where it was, so
// that the compiler's messages and the debugger point at the original.
//
// False when a character is not valid UTF-8, has no CP932 bytes, or stands
// outside literals and comments; `error` is then "N: error: what", N the
// line, for the caller to put the file's name in front as compilers do.
bool cp932_literals(const std::string& source, const std::string& original_path, std::string& copy,
                    std::string& error);
