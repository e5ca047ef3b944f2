"""Float-map files (the layout rastsave writes) in Python with numpy.

read_floatmap(path) returns an H x W x 3 float32 array; write_floatmap(path,
image) writes one. from_published_pfm and to_published_pfm convert between
this layout and the published PFM layout that most HDR tools write (OpenCV,
HDR viewers, renderers): a three-line header, rows bottom first, and a byte
order given by the sign of the scale line.

The layout: four lines, "PF", the width, the height and "-1.000000", each
ended by one line feed; then H * W * 3 little-endian float32 samples, top
row first, each pixel's three channels together.
"""
import numpy as np

_WINDOW = 512  # the header must end within the first 511 bytes


def _header_end(data, count):
    """Offset just past the count-th line feed of data, or ValueError."""
    end = -1
    for _ in range(count):
        end = data.index(b"\n", end + 1)
    return end + 1


def read_floatmap(path):
    """The H x W x 3 float32 image in a float-map file."""
    with open(path, "rb") as f:
        head = f.read(_WINDOW)
        if head[:2] not in (b"PF", b"pf"):
            raise ValueError("%s: not a float-map file" % path)
        # Width and height on line 2 together: the published layout, whose
        # header has three lines, so it is told before a fourth is sought.
        second = head.split(b"\n", 2)
        if (len(second) == 3 and second[0] in (b"PF", b"Pf")
                and len(second[1].split()) == 2):
            raise ValueError("%s: not a float-map file but a published PFM "
                             "file (its width and height are on one line; "
                             "from-pfm converts those)" % path)
        try:
            offset = _header_end(head[:-1], 4)
        except ValueError:
            raise ValueError("%s: not a float-map file (no four-line header)"
                             % path)
        lines = head[:offset].split(b"\n")
        width, height = (int(v) for v in b" ".join(lines[1:3]).split()[:2])
        f.seek(offset)
        count = width * height * 3
        samples = np.fromfile(f, dtype="<f4", count=count)
    if samples.size != count:
        raise ValueError("%s: file ends inside the payload" % path)
    return samples.reshape(height, width, 3)


def write_floatmap(path, image):
    """Writes an H x W x 3 image as a float-map file, samples as float32."""
    image = np.asarray(image)
    if image.ndim != 3 or image.shape[2] != 3:
        raise ValueError("the image must be H x W x 3")
    height, width = image.shape[:2]
    with open(path, "wb") as f:
        f.write(b"PF\n%d\n%d\n-1.000000\n" % (width, height))
        f.write(np.ascontiguousarray(image, dtype="<f4").tobytes())


def read_published_pfm(path):
    """The H x W x 3 float32 image, top row first, of a published PFM
    file ("PF", "W H", the scale, then rows bottom first)."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        offset = _header_end(data, 3)
    except ValueError:
        raise ValueError("%s: not a PFM file (no three-line header)" % path)
    lines = data[:offset].split(b"\n")
    if lines[0].strip() != b"PF":
        raise ValueError("%s: not a three-channel PFM file" % path)
    if len(lines[1].split()) != 2:
        raise ValueError("%s: not a published PFM file (its width and height "
                         "are not on one line; a float-map file? to-pfm "
                         "converts those)" % path)
    try:
        width, height = (int(v) for v in lines[1].split())
        scale = float(lines[2])
    except ValueError:
        raise ValueError("%s: not a PFM header (bad numbers)" % path)
    order = "<f4" if scale < 0 else ">f4"
    samples = np.frombuffer(data, dtype=order, count=width * height * 3,
                            offset=offset)
    return samples.reshape(height, width, 3)[::-1].astype("<f4")


def write_published_pfm(path, image):
    """Writes an H x W x 3 image in the published PFM layout,
    little-endian (scale -1), rows bottom first."""
    image = np.asarray(image, dtype="<f4")
    height, width = image.shape[:2]
    with open(path, "wb") as f:
        f.write(b"PF\n%d %d\n-1\n" % (width, height))
        f.write(np.ascontiguousarray(image[::-1]).tobytes())


def from_published_pfm(source, target):
    """Converts a published PFM file (either byte order) to a float-map."""
    write_floatmap(target, read_published_pfm(source))


def to_published_pfm(source, target):
    """Converts a float-map file to a published PFM file."""
    write_published_pfm(target, read_floatmap(source))


if __name__ == "__main__":
    import sys

    commands = {"from-pfm": from_published_pfm, "to-pfm": to_published_pfm}
    if len(sys.argv) != 4 or sys.argv[1] not in commands:
        sys.exit("usage: floatmap_numpy.py from-pfm|to-pfm SOURCE TARGET")
    try:
        commands[sys.argv[1]](sys.argv[2], sys.argv[3])
    except (OSError, ValueError) as error:
        sys.exit("floatmap_numpy.py: %s" % error)
