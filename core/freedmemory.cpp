#include "core/freedmemory.h"

#include <cstdlib> // names the C library (__GLIBC__)

#ifdef __GLIBC__
#include <malloc.h>
#endif

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
