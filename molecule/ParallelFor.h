// Runs numbered pieces of work on a few threads for the reader: each thread takes the next piece
// until none is left, so uneven pieces even out without a queue.
#pragma once

#include <cstddef>
#include <functional>

// Cores this process may run on (its CPU affinity), at least 1.
size_t UsableCores();

// Calls work(piece, worker) for the pieces [0, pieces) in increasing order on up to `threads`
// threads, the calling thread being worker 0; worker numbers stay below `threads`. Once a piece
// fails (work returns false, or throws) no further piece is begun, so every piece below a failed
// one has run to its end. Returns false when any piece failed; the first exception a piece threw
// is thrown again here, once every thread has ended. Fewer threads are used when no more can be
// started.
bool ParallelFor(size_t threads, size_t pieces,
                 const std::function<bool(size_t piece, size_t worker)>& work);
