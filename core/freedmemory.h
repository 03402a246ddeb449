#pragma once

// Gives the memory that the program has freed back to the system. Once a large text is gone (a
// page's HTML, the whole link history), the allocator would otherwise keep its pages for later and
// the program would stay as large as it was at its peak.
void returnFreedMemory();
