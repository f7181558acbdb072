// WebKit's sandbox leaves a record folder for each confined process it starts, named after the
// program's own pid, and never removes them (WebKitGTK 2.50 and 2.54 leave them; all of this can
// go once WebKit removes its own records). The program removes its own at exit, and at start the
// records of programs that no longer run, which a kill, a crash or a lost display left.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace numora {

// The pid in the name of a record folder, webkit-PID-N; nothing for any other name.
std::optional<long> sandbox_record_pid(std::string_view name) noexcept;

// Whether `name` is the record folder of a process that program `pid` started.
bool is_own_sandbox_record(std::string_view name, long pid) noexcept;

// Removes the records of program `pid` from `.flatpak` in `runtime_folder`, and `.flatpak` once
// it is empty; nothing of any other program. No link is followed and no other file system
// entered: a `.flatpak` or a record that is a link is left as it is, a link inside a record goes
// as a link. Errors are ignored: there is nothing to tell the user at exit.
void remove_own_sandbox_records(const char* runtime_folder, long pid) noexcept;

// Whether a process `pid` exists, whichever program it runs and whoever owns it.
bool process_exists(long pid) noexcept;

// The same for the records of every program for which `exists` says no: a pid that runs, even
// one that another program has taken since, keeps its records.
void remove_ended_programs_sandbox_records(
    const char* runtime_folder,
    const std::function<bool(long pid)>& exists = process_exists) noexcept;

// A runtime folder of the program's own, made where the session's cannot serve, is named with
// this, the program's pid, a dash and a tail of its own: a program that ends without removing
// it (killed, or its display lost) leaves it for the next start to remove.
inline constexpr std::string_view kPrivateRuntimePrefix = "numora-runtime-";

// The pid in the name of such a folder; nothing for any other name.
std::optional<long> private_runtime_folder_pid(std::string_view name) noexcept;

// Removes those folders in `parent` of this user's whose program `exists` says no longer runs,
// with everything in them, as remove_folder_tree does.
void remove_ended_programs_runtime_folders(
    const char* parent, const std::function<bool(long pid)>& exists = process_exists) noexcept;

// Removes the folder `path` with everything in it, on its own file system and following no link
// (a link inside goes as a link); `path` itself is left when it is a link. Errors are ignored.
void remove_folder_tree(const char* path) noexcept;

}  // namespace numora
