#pragma once

#include "SheetImport.h"

#include <QString>

#include <cstddef>
#include <functional>

// The bank editor's import runs in a process of its own, `quizhost
// --import-child FILE`, so that no workbook, however made, can take the
// contest down with it: the child reads under an address-space and a CPU
// limit and writes what it read to its standard output (ImportChildOutput).
// The parent (BackgroundImport) kills it when it takes too long.
namespace ImportChild {

// The option that makes the program the import child; not for users.
inline constexpr char option[] = "--import-child";

// Address space the child may map for reading, beyond what the program
// itself has mapped when the read begins.
inline constexpr std::size_t memoryBudget = std::size_t(600) << 20;
inline constexpr int memoryBudgetMb = int(memoryBudget >> 20);

// The child's exit status when memory ran out before anything was written.
inline constexpr int outOfMemoryStatus = 3;

// Sets the child's limits: the address space (memoryBudget beyond what is
// mapped now), CPU time as a backstop should the parent be gone, no core
// file, and death with the parent. False when the address space cannot be
// limited.
bool limitProcess(std::size_t budget = memoryBudget);

// The child's whole work: limits, the read, its output on stdout. Returns
// the process's exit status.
using Reader = std::function<SheetImport::Result(const QString &path)>;
int run(const QString &path, const Reader &reader);

} // namespace ImportChild
