// The help command's topic index over a text help file.
//
// The help file: a line beginning with "?" is a key line, its key the rest
// of the line (a path of lower-case words separated by single blanks; "?"
// alone is the top-level topic). A run of key lines names one topic; the
// first key of the run is its primary key, the others are aliases. The
// topic's text is every line after the run up to the next key line. Lines
// hold at most 510 characters (a longer line goes on as a further line);
// one CR before a newline belongs to the line end.
//
// help_command() (commands.h) is the command itself.
#pragma once
#include <cstddef>
#include <string>
#include "expr/value.h"

// The length of the topic path kept by the help command and of the keyword
// buffer given to help_lookup, terminator included.
constexpr int HELP_TEXT_SIZE = 1024;

// The help file's name when ZAVHELP does not give one.
constexpr const char *HELP_FILE_DEFAULT = "quenlow.qtx";

// The help file to read: the one ZAVHELP names when it is set; else
// "quenlow.qtx" in the current directory when there is one; else the copy
// installed with the program (beside the executable, or in
// ../share/quenlow/ from its directory); else "quenlow.qtx", so that the
// message on failure names the file looked for.
std::string help_file_name();

// Finds the topic whose key begins with keyword (only its last word may be
// abbreviated) in the help file file_name, indexing the file first when no
// index of it is loaded, and shows it on standard error: its text unless
// *subtopics is 1 on entry, then the list of its subtopics. Returns 0 when
// the topic was shown (keyword, a buffer of HELP_TEXT_SIZE characters, then
// holds the full key and *subtopics is 1 when the topic has subtopics),
// 1 when there is no such topic or the request is ambiguous (the matches
// are listed), -1 when the help file cannot be opened (errno tells why).
int16 help_lookup(char *keyword, const char *file_name, int16 *subtopics);

// Drops the index and closes the help file; nothing when no index is
// loaded. Registered as the release hook of checked allocation, so that
// memory running short costs the index, which the next help command reads
// again.
void help_release_index();

// Whether an index is loaded, and how many keys it holds (for tests).
bool help_index_loaded();
std::size_t help_index_size();
