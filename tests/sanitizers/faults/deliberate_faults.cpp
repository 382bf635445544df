// A program that commits the one fault its argument names, so a test can see that the build's
// sanitizers report it. Each fault's pointer or index is one the compiler cannot know, and its
// result is used, so no optimisation level folds the fault away before it is checked.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
volatile int sink;
int* volatile escaped;

int useAfterFree() {
    escaped = new int(7);
    delete escaped;
    return *escaped;
}

int heapOverflow(int index) {
    int* values = new int[4]{};
    const int read = values[index];
    delete[] values;
    return read;
}

// Read through a pointer, so that the index check of the undefined-behaviour sanitizer, which
// knows the array's size, does not come first.
int stackOverflow(int index) {
    volatile int values[4] = {1, 2, 3, 4};
    volatile int* read = values;
    return read[index];
}

int signedOverflow(int step) { return std::numeric_limits<int>::max() + step; }

int outOfBoundsIndex(int index) {
    int values[4] = {1, 2, 3, 4};
    return values[index];
}

int leak() {
    escaped = new int[16]{};
    escaped = nullptr;
    return 0;
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    // The index and step come from outside the program, so the compiler cannot know them.
    const int four = std::atoi("4");
    const int one = std::atoi("1");
    const char* fault = argv[1];
    if (!std::strcmp(fault, "use-after-free")) sink = useAfterFree();
    else if (!std::strcmp(fault, "heap-buffer-overflow")) sink = heapOverflow(four);
    else if (!std::strcmp(fault, "stack-buffer-overflow")) sink = stackOverflow(four);
    else if (!std::strcmp(fault, "signed-integer-overflow")) sink = signedOverflow(one);
    else if (!std::strcmp(fault, "index-out-of-bounds")) sink = outOfBoundsIndex(four);
    else if (!std::strcmp(fault, "leak")) sink = leak();
    else if (!std::strcmp(fault, "none")) sink = 0;
    else return 2;
    std::puts("no report");
    return 0;
}
