#ifndef TESSARIN_TREELIST_LISTSORT_H
#define TESSARIN_TREELIST_LISTSORT_H

// Unstable in-place introsort of a range: quicksort with a median-of-three pivot, heapsort once the
// recursion gets too deep, insertion sort for short stretches.
//
// Every scan checks its bounds, so a comparison that is not a strict weak order (one that says
// "before" for equal elements, or answers at random) can only give an odd order, never a read or a
// write outside the range or a loop that does not end.

#include <utility>

namespace listsort_detail
{

template <class T, class Less> void insertion(T *a, long n, Less &less)
{
    for (long i = 1; i < n; i++) {
        T v = a[i];
        long j = i;
        for (; j > 0 && less(v, a[j - 1]); j--)
            a[j] = a[j - 1];
        a[j] = v;
    }
}

template <class T, class Less> void siftdown(T *a, long root, long n, Less &less)
{
    for (;;) {
        long child = 2 * root + 1;
        if (child >= n) return;
        if (child + 1 < n && less(a[child], a[child + 1])) child++;
        if (!less(a[root], a[child])) return;
        std::swap(a[root], a[child]);
        root = child;
    }
}

template <class T, class Less> void heapsort(T *a, long n, Less &less)
{
    for (long i = n / 2; i-- > 0;)
        siftdown(a, i, n, less);
    for (long end = n - 1; end > 0; end--) {
        std::swap(a[0], a[end]);
        siftdown(a, 0, end, less);
    }
}

// Hoare partition around the median of the first, middle and last element. Returns the last index
// of the left part (-1 .. n-1); both parts are sorted separately.
template <class T, class Less> long partition(T *a, long n, Less &less)
{
    long mid = n / 2;
    if (less(a[mid], a[0])) std::swap(a[mid], a[0]);
    if (less(a[n - 1], a[mid])) {
        std::swap(a[n - 1], a[mid]);
        if (less(a[mid], a[0])) std::swap(a[mid], a[0]);
    }
    T pivot = a[mid];
    long i = 0, j = n - 1;
    for (;;) {
        while (i < n && less(a[i], pivot))
            i++;
        while (j >= 0 && less(pivot, a[j]))
            j--;
        if (i >= j) return j;
        std::swap(a[i], a[j]);
        i++;
        j--;
    }
}

template <class T, class Less> void introsort(T *a, long n, int depth, Less &less)
{
    while (n > 16) {
        if (depth-- <= 0) {
            heapsort(a, n, less);
            return;
        }
        long split = partition(a, n, less) + 1; // 0 .. n
        long left = split, right = n - split;
        // Recurse into the smaller part, loop on the larger one, so the stack stays logarithmic.
        if (left < right) {
            introsort(a, left, depth, less);
            a += split;
            n = right;
        } else {
            introsort(a + split, right, depth, less);
            n = left;
        }
    }
    insertion(a, n, less);
}

} // namespace listsort_detail

template <class T, class Less> void listsort(T *first, T *last, Less less)
{
    long n = last - first;
    if (n < 2) return;
    int depth = 0;
    for (long k = n; k > 1; k >>= 1)
        depth += 2;
    listsort_detail::introsort(first, n, depth, less);
}

#endif
