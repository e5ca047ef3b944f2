"""make bench's timings of the programs a user might pick instead, on the
same image and folder as the extensions: numpy's tofile and fromfile of
the raw float32 samples, and OpenCV's imwrite and imread of a PFM file.

  other_programs.py FOLDER HEIGHT WIDTH RUNS

Prints one line per program, "NAME WRITE_MS READ_MS" (medians of RUNS),
or "missing NAME: WHY" for one that cannot run here.
"""
import os
import statistics
import sys
import time


def median_ms(f, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    return 1e3 * statistics.median(times)


def main():
    folder, height, width, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    try:
        import numpy as np
    except ImportError as error:
        print("missing numpy: %s" % error)
        print("missing OpenCV: needs numpy")
        return
    image = np.random.default_rng(1).random((height, width, 3), dtype=np.float32) * 100
    raw = os.path.join(folder, "numpy.bin")
    write = median_ms(lambda: image.tofile(raw), runs)
    read = median_ms(lambda: np.fromfile(raw, dtype=np.float32).reshape(height, width, 3), runs)
    os.remove(raw)
    print("numpy %.1f %.1f" % (write, read))
    try:
        import cv2
    except ImportError as error:
        print("missing OpenCV: %s" % error)
        return
    pfm = os.path.join(folder, "opencv.pfm")
    write = median_ms(lambda: cv2.imwrite(pfm, image), runs)
    read = median_ms(lambda: cv2.imread(pfm, cv2.IMREAD_UNCHANGED), runs)
    os.remove(pfm)
    print("OpenCV %.1f %.1f" % (write, read))


if __name__ == "__main__":
    main()
