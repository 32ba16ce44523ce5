#pragma once
// What the embedded driver sets on each connection it opens, in one place, so that a program
// measured against the library can open its own connections alike.
// - A read-only connection takes a page cache of up to kSqliteReadOnlyCacheKiB: it reads what
//   others wrote and never holds dirty pages, and the engine fills the cache only as pages are
//   read, so a connection that reads little costs little. A writable connection keeps the
//   engine's default cache.
// - Memory-mapped reads stay off, whatever the engine's build defaults to: an input/output error
//   on a mapped page (a failing disk or network share, a file cut short by another program)
//   arrives as a signal that ends the host program, where a read reports an error that the
//   caller logs and answers with False.

struct sqlite3;

inline constexpr int kSqliteReadOnlyCacheKiB = 64 * 1024;

// Raises TDBXError when the engine refuses a setting.
void ApplySqliteConnectionSettings(sqlite3* Db, bool ReadOnly);
