// Work cut in pieces that run side by side on threads kept for the
// program's life: large pictures resampled, big pages brought in. Starting
// threads for every call cost more than the pieces of a band of rows.
#pragma once

#include <cstddef>
#include <functional>

// Runs piece(0) .. piece(count - 1), each once, and returns when all have
// run. The calling thread runs pieces too, so a piece may itself call this
// without waiting on itself. The first exception a piece throws is thrown
// here once every piece has ended.
void AfxRunInPieces(std::size_t count, const std::function<void(std::size_t)>& piece);

// How many pieces can run at once: the pool's threads and the caller.
std::size_t AfxPieceThreads();
