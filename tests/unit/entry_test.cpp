// Both entry points against the test host: messages, and what each call
// leaves behind on every path, including the ones a real host cannot be
// made to take. The host reclaims its own blocks and arrays when a call
// ends; what counts here is that the entry itself released its working
// buffer and closed its files before reporting, and that nothing outside
// the host's reach (a descriptor, or memory from another allocator) is
// left when the host ends a call inside an allocation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/stat.h>

#include <chrono>
#include <thread>
#endif

#include "fake_host.h"
#include "float_map_stream.h"
#include "held_lock.h"
#include "host_call_test.h"
#include "test_support.h"

void rastsave_entry(int, mxArray*[], int, const mxArray*[]);
void rastload_entry(int, mxArray*[], int, const mxArray*[]);

namespace {

#if defined(_WIN32)
constexpr bool on_windows = true;
#else
constexpr bool on_windows = false;
#endif
// The host's characters: Octave's bytes, or MATLAB's UTF-16 code units.
constexpr bool octave_chars = sizeof(mxChar) == 1;

class Entry : public host_call_test {
 protected:
  // An H x W x 3 single image whose samples are 0, 1, 2, ... in planar order.
  mxArray* counting_image(std::size_t h, std::size_t w) {
    mxArray* a = keep(fake_host::numeric(mxSINGLE_CLASS, {h, w, 3}));
    auto* data = static_cast<float*>(mxGetData(a));
    for (std::size_t i = 0; i < h * w * 3; ++i) data[i] = static_cast<float>(i);
    return a;
  }

  // The payload of a file whose samples are 0, 1, 2, ... in planar order.
  static std::string counting_payload(std::size_t h, std::size_t w) {
    std::string bytes;
    for (std::size_t r = 0; r < h; ++r)
      for (std::size_t c = 0; c < w; ++c)
        for (std::size_t k = 0; k < 3; ++k)
          bytes += float_bytes(static_cast<float>(r + h * c + h * w * k));
    return bytes;
  }

  fake_host::outcome save(const mxArray* image, const std::string& path) {
    const mxArray* in[2] = {image, keep(fake_host::text(path))};
    return fake_host::call(rastsave_entry, 0, nullptr, 2, in);
  }

  fake_host::outcome load(const std::string& path, mxArray** out) {
    const mxArray* in[1] = {keep(fake_host::text(path))};
    mxArray* slots[1] = {nullptr};
    fake_host::outcome o = fake_host::call(rastload_entry, 1, slots, 1, in);
    if (slots[0] != nullptr) keep(slots[0]);
    *out = slots[0];
    return o;
  }

  // A call that succeeded gave back everything it took.
  void expect_clean_success(const fake_host::outcome& o) {
    EXPECT_FALSE(o.raised) << o.id << ": " << o.message;
    EXPECT_EQ(o.blocks_left, 0);
    EXPECT_EQ(o.arrays_left, 0);
    expect_no_descriptor_left();
  }

  // A call the entry ended with a report: only the path block, which
  // the host reclaims, may remain; the working buffer and any array the
  // entry made are gone already.
  void expect_report(const fake_host::outcome& o, const std::string& id,
                     long path_blocks) {
    EXPECT_TRUE(o.raised) << id;
    EXPECT_FALSE(o.host_ended) << id;
    EXPECT_EQ(o.id, id);
    EXPECT_EQ(o.message, message_of(id));
    EXPECT_EQ(o.blocks_left, path_blocks) << id;
    EXPECT_EQ(o.arrays_left, 0) << id;
    expect_no_descriptor_left();
  }
};

TEST_F(Entry, SaveRefusesInputsBeforeTheStripOrTheFile) {
  mxArray* image = counting_image(2, 2);
  const std::string target = scratch.file("unused.pfm");
  mxArray* path = keep(fake_host::text(target));
  mxArray* nul_path =
      keep(fake_host::text(std::string(target + '\0' + ".txt")));
  // The entry's own checks come before anything is acquired; the core's
  // (what the samples and the header can carry) once the path is copied,
  // which is then the one block left, for the host to reclaim.
  struct input_case {
    int count;
    const mxArray* first;
    const mxArray* second;
    const char* id;
    long path_blocks;
  } cases[] = {
      {0, nullptr, nullptr, "rastsave:notEnoughInputs", 0},
      {1, image, nullptr, "rastsave:notEnoughInputs", 0},
      {2, image, image, "rastsave:invalidInputs", 0},
      {2, path, path, "rastsave:invalidInputs", 0},
      {2, keep(fake_host::numeric(mxCELL_CLASS, {1, 3})), path,
       "rastsave:invalidInputs", 0},
      {2, keep(fake_host::object()), path, "rastsave:invalidInputs", 0},
      // A NUL would cut the path short and name another file.
      {2, image, nul_path, "rastsave:invalidInputs", 0},
      // A sparse class no host has, whose values the save could not read.
      {2, keep(fake_host::sparse(mxINT16_CLASS, 2, 3, {1}, {0}, {0, 1, 1, 1})),
       path, "rastsave:invalidInputs", 1},
      // A row count the header's 32-bit numbers cannot carry.
      {2, keep(fake_host::numeric(mxSINGLE_CLASS, {std::size_t{1} << 31, 0})),
       path, "rastsave:invalidInputs", 1},
  };
  std::vector<input_case> all(std::begin(cases), std::end(cases));
  // A width beyond it needs more columns than a 32-bit size_t can count.
  if (sizeof(std::size_t) >= 8) {
    const std::size_t columns =
        static_cast<std::size_t>(3 * (std::uint64_t{1} << 31));
    all.push_back({2, keep(fake_host::numeric(mxSINGLE_CLASS, {0, columns})),
                   path, "rastsave:invalidInputs", 1});
  }
  for (const input_case& c : all) {
    const mxArray* in[2] = {c.first, c.second};
    const fake_host::outcome o =
        fake_host::call(rastsave_entry, 0, nullptr, c.count, in);
    expect_report(o, c.id, c.path_blocks);
    EXPECT_EQ(o.allocations, c.path_blocks) << c.id;
  }
  EXPECT_FALSE(exists(target));
  EXPECT_FALSE(exists(target + ".txt"));
}

TEST_F(Entry, SaveWritesTheFileAndGivesEverythingBack) {
  const std::string path = scratch.file("entry_save.pfm");
  expect_clean_success(save(counting_image(2, 3), path));
  EXPECT_EQ(file_bytes(path), float_map_header(3, 2) + counting_payload(2, 3));
}

// A shape other than H x W x 3 is saved by its rule, with one warning
// that names what is stored; an H x W x 3 image gets none. A warning the
// user made an error ends the call before anything is held or opened.
TEST_F(Entry, OtherShapesSaveWithAWarningThatNamesWhatIsStored) {
  const std::string id = "rastsave:notRgbImage: ";
  struct shape_case {
    std::vector<std::size_t> dims;
    std::size_t stored_width;
    const char* said;  // null for no warning
  } cases[] = {
      {{2, 3, 3}, 3, nullptr},
      {{4, 5},
       1,
       "The image is 4 x 5, not H x W x 3: it is stored as 4 x 1 x 3, its "
       "values taken in column order as three planes; 8 of its 20 values "
       "are not stored."},
      {{2, 2, 4},
       2,
       "The image is 2 x 2 x 4, not H x W x 3: it is stored as 2 x 2 x 3, "
       "its values taken in column order as three planes; 4 of its 16 "
       "values are not stored."},
      {{2, 1, 3, 2},
       2,
       "The image is 2 x 1 x 3 x 2, not H x W x 3: it is stored as 2 x 2 x "
       "3, its values taken in column order as three planes."},
  };
  for (const shape_case& c : cases) {
    const std::string path = scratch.file("shape.pfm");
    const fake_host::outcome o =
        save(keep(fake_host::numeric(mxSINGLE_CLASS, c.dims)), path);
    expect_clean_success(o);
    if (c.said == nullptr) {
      EXPECT_TRUE(o.warnings.empty()) << o.warnings.front();
    } else {
      EXPECT_EQ(o.warnings, std::vector<std::string>{id + c.said});
    }
    EXPECT_EQ(file_bytes(path).size(),
              float_map_header(c.stored_width, c.dims[0]).size() +
                  c.dims[0] * c.stored_width * 12);
  }
  fake_host::warnings_as_errors();
  const std::string unmade = scratch.file("unmade.pfm");
  const fake_host::outcome o =
      save(keep(fake_host::numeric(mxSINGLE_CLASS, {4, 5})), unmade);
  EXPECT_TRUE(o.raised && o.host_ended);
  EXPECT_EQ(o.id, "rastsave:notRgbImage");
  EXPECT_EQ(o.blocks_left, 0);
  EXPECT_EQ(o.arrays_left, 0);
  expect_no_descriptor_left();
  EXPECT_FALSE(exists(unmade));
}

// A path outside ASCII names exactly the file given, whatever the
// locale: Latin, CJK, and a character beyond the BMP (U+1F600), which
// MATLAB holds as a surrogate pair.
TEST_F(Entry, UnicodePathsNameTheirFileExactly) {
  const std::string names[] = {
      "caf\xc3\xa9-\xe2\x82\xac.pfm",
      "\xe7\x94\xbb\xe5\x83\x8f\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf.pfm",
      "smile-\xf0\x9f\x98\x80.pfm",
  };
  for (const std::string& name : names) {
    const std::string path = scratch.file(name);
    expect_clean_success(save(counting_image(1, 2), path));
    EXPECT_TRUE(exists(path)) << name;
    EXPECT_EQ(file_bytes(path), float_map_header(2, 1) + counting_payload(1, 2))
        << name;
    mxArray* image = nullptr;
    expect_clean_success(load(path, &image));
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(static_cast<const float*>(mxGetData(image))[5], 5.0f) << name;
  }
  // Nothing else was made: each name reached the file system whole.
  std::size_t entries = 0;
  for (const auto& e :
       std::filesystem::directory_iterator(native_path(scratch.path()))) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, std::size(names));
}

// Every class the entry accepts, as the host lays it out; each sample of
// the file must be the converted sample of the array's real part.
TEST_F(Entry, SaveConvertsEveryAcceptedLayout) {
  auto fill_doubles = [](mxArray* a) {
    auto* d = mxGetPr(a);
    for (int i = 0; i < 6; ++i) d[i] = i + 0.5;
    return a;
  };
  auto fill_real = [](mxArray* a) {
    const bool whole = mxGetClassID(a) == mxINT16_CLASS;
    for (int i = 0; i < 6; ++i) fake_host::set_real(a, i, whole ? i : i + 0.5);
    return a;
  };
  auto fill_int16 = [](mxArray* a) {
    auto* d = static_cast<std::int16_t*>(mxGetData(a));
    for (int i = 0; i < 6; ++i) d[i] = static_cast<std::int16_t>(-i);
    return a;
  };
  auto fill_logical = [](mxArray* a) {
    auto* d = static_cast<mxLogical*>(mxGetData(a));
    for (int i = 0; i < 6; ++i) d[i] = i % 2 == 1;
    return a;
  };
  // Every image has H = 2 and W = 1, so a 2 x 3 matrix's columns are the
  // three planes. The sparse ones hold (0,0) = 4 and (1,2) = -2, and
  // (1,0) and (0,2) as true.
  struct layout_case {
    const char* name;
    mxArray* image;
    std::vector<float> samples;  // interleaved, for H = 2, W = 1
  } cases[] = {
      {"double",
       fill_doubles(keep(fake_host::numeric(mxDOUBLE_CLASS, {2, 1, 3}))),
       {0.5f, 2.5f, 4.5f, 1.5f, 3.5f, 5.5f}},
      // The imaginary part (all ones bits, a NaN) must not be read, in
      // either of the host's layouts.
      {"complex double",
       fill_real(keep(fake_host::complex(mxDOUBLE_CLASS, {2, 1, 3}))),
       {0.5f, 2.5f, 4.5f, 1.5f, 3.5f, 5.5f}},
      {"complex single",
       fill_real(keep(fake_host::complex(mxSINGLE_CLASS, {2, 1, 3}))),
       {0.5f, 2.5f, 4.5f, 1.5f, 3.5f, 5.5f}},
      {"complex int16",
       fill_real(keep(fake_host::complex(mxINT16_CLASS, {2, 3}))),
       {0, 2, 4, 1, 3, 5}},
      {"int16",
       fill_int16(keep(fake_host::numeric(mxINT16_CLASS, {2, 3}))),
       {0, -2, -4, -1, -3, -5}},
      {"logical",
       fill_logical(keep(fake_host::numeric(mxLOGICAL_CLASS, {2, 3}))),
       {0, 0, 0, 1, 1, 1}},
      {"sparse double",
       keep(fake_host::sparse(mxDOUBLE_CLASS, 2, 3, {4, -2}, {0, 1},
                              {0, 1, 1, 2})),
       {4, 0, 0, 0, 0, -2}},
      // Sparse single arrays came with MATLAB R2025a.
      {"sparse single",
       keep(fake_host::sparse(mxSINGLE_CLASS, 2, 3, {4, -2}, {0, 1},
                              {0, 1, 1, 2})),
       {4, 0, 0, 0, 0, -2}},
      {"sparse logical",
       keep(fake_host::sparse(mxLOGICAL_CLASS, 2, 3, {1, 1}, {1, 0},
                              {0, 1, 1, 2})),
       {0, 0, 1, 1, 0, 0}},
  };
  for (const layout_case& c : cases) {
    const std::string path = scratch.file("layout.pfm");
    expect_clean_success(save(c.image, path));
    std::string expected = float_map_header(1, 2);
    for (float v : c.samples) expected += float_bytes(v);
    EXPECT_EQ(file_bytes(path), expected) << c.name;
  }
}

// A working buffer whose size does not fit size_t is refused before any
// memory is asked for or any file opened, on 32-bit and 64-bit hosts.
TEST_F(Entry, SaveOfAnUnsizableImageIsOutOfMemoryAndLeavesTheFileAlone) {
  const std::string path = scratch.file("entry_keep.pfm");
  put_file(path, "old");
  // Fits the header, not the address space: 2^31 - 1 squared on a 64-bit
  // host, 65536 squared (48 GiB) on a 32-bit one.
  const std::size_t side =
      sizeof(std::size_t) < 8 ? std::size_t{65536} : float_map_max_dimension;
  const fake_host::outcome o =
      save(keep(fake_host::unbacked(mxSINGLE_CLASS, {side, 3 * side})), path);
  expect_report(o, "rastsave:outOfMemory", 1);
  EXPECT_LT(o.peak_bytes, std::size_t{1} << 16) << "nothing sized by the image";
  EXPECT_EQ(file_bytes(path), "old");
}

// A width the header's %d cannot carry is refused before the file is
// opened: the file keeps its bytes.
TEST_F(Entry, SaveOfAWidthTheHeaderCannotCarryLeavesTheFileAlone) {
  if (sizeof(std::size_t) < 8) {
    GTEST_SKIP() << "3 x 2^31 columns do not fit a 32-bit size_t";
  }
  const std::string path = scratch.file("entry_wide.pfm");
  put_file(path, "old");
  const std::size_t columns = 3 * (float_map_max_dimension + 1);
  const fake_host::outcome o =
      save(keep(fake_host::unbacked(mxSINGLE_CLASS, {0, columns})), path);
  expect_report(o, "rastsave:invalidInputs", 1);
  EXPECT_EQ(file_bytes(path), "old");
}

// A full disk with a small image fails only at the close, when the
// buffered bytes are flushed; with a large one the block write itself
// fails. A folder or a missing folder fails at the open.
TEST_F(Entry, SaveWriteFailureReleasesBufferThenReports) {
  struct write_case {
    std::string path;
    std::size_t side;
  } cases[] = {
    {scratch.file("no_such_dir/x.pfm"), 4},
#if defined(__linux__)
    {"/dev/full", 1024},  // fails mid-payload, with the file open
#endif
  };
  for (const write_case& c : cases) {
    const fake_host::outcome o = save(counting_image(c.side, c.side), c.path);
    expect_report(o, "rastsave:writeFile", 1);
  }
}

TEST_F(Entry, LoadBuildsTheImageAndGivesEverythingBack) {
  const std::string path = scratch.file("entry_load.pfm");
  put_file(path, float_map_header(5, 4) + counting_payload(4, 5));
  mxArray* image = nullptr;
  const fake_host::outcome o = load(path, &image);
  expect_clean_success(o);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(fake_host::dims(image), (std::vector<std::size_t>{4, 5, 3}));
  EXPECT_EQ(mxGetClassID(image), mxSINGLE_CLASS);
  // The host fills a new uninitialised array with all-ones bits, so a
  // sample the conversion missed would show.
  const auto* data = static_cast<const float*>(mxGetData(image));
  for (std::size_t i = 0; i < 60; ++i) EXPECT_EQ(data[i], i) << i;
}

// Empty images, whose arrays have no data block in MATLAB (null, as the
// test host gives them): a save writes the header alone, and a file of
// that header and one more byte loads as the empty array.
TEST_F(Entry, EmptyImagesSaveAsTheHeaderAndLoadAsEmptyArrays) {
  struct empty_case {
    std::vector<std::size_t> dims;
    std::size_t height, width;
  } cases[] = {
      {{5, 0, 3}, 5, 0},
      {{0, 4, 3}, 0, 4},
      {{0, 0}, 0, 0},
  };
  const std::string path = scratch.file("empty.pfm");
  for (const empty_case& c : cases) {
    for (bool is_complex : {false, true}) {
      mxArray* image =
          keep(is_complex ? fake_host::complex(mxSINGLE_CLASS, c.dims)
                          : fake_host::numeric(mxSINGLE_CLASS, c.dims));
      expect_clean_success(save(image, path));
      EXPECT_EQ(file_bytes(path), float_map_header(c.width, c.height))
          << c.height << " x " << c.width << (is_complex ? " complex" : "");
    }
    put_file(path, float_map_header(c.width, c.height) + "\n");
    mxArray* loaded = nullptr;
    expect_clean_success(load(path, &loaded));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(fake_host::dims(loaded),
              (std::vector<std::size_t>{c.height, c.width, 3}));
  }
}

TEST_F(Entry, LoadFailuresCloseTheFileAndReleaseTheBuffer) {
  const std::string good = scratch.file("entry_good.pfm");
  put_file(good, float_map_header(3, 3) + counting_payload(3, 3));
  const std::string short_file = scratch.file("entry_short.pfm");
  put_file(short_file, float_map_header(3, 3) + "abc");
  const std::string bad_magic = scratch.file("entry_magic.pfm");
  put_file(bad_magic, "Pf\n1\n1\n-1.000000\n0123456789ab");
  const std::string huge = scratch.file("entry_huge.pfm");
  put_file(huge, float_map_header(40000, 40000) + "0123");
  struct load_case {
    std::string path;
    bool array_fails;
    const char* id;
  } cases[] = {
      // What the open refuses (path_test: anything but a regular file).
      {scratch.file("entry_missing.pfm"), false, "rastload:fileOpen"},
      {bad_magic, false, "rastload:headRead"},
      {short_file, false, "rastload:bodyRead"},
      // 19.2 GB: too much for the file, or for a 32-bit size_t.
      {huge, false,
       sizeof(std::size_t) < 8 ? "rastload:headRead" : "rastload:bodyRead"},
      {good, true, "rastload:outputAlloc"},
  };
  for (const load_case& c : cases) {
    if (c.array_fails) fake_host::fail_next_array();
    mxArray* image = nullptr;
    const fake_host::outcome o = load(c.path, &image);
    expect_report(o, c.id, 1);
    EXPECT_EQ(image, nullptr) << c.id;
    // Refused from the header and the file's size: nothing sized by the
    // claim was ever asked for.
    if (!c.array_fails) {
      EXPECT_LT(o.peak_bytes, std::size_t{1} << 16) << c.id;
    }
  }
}

// Where the host ends the call inside an allocation, as MATLAB does when
// memory is short, the call must hold nothing the host will not reclaim:
// no open file, and no memory but the host's. Every allocation point of
// both entries is tried in turn, until the call gets through.
TEST_F(Entry, HostEndingTheCallInAnyAllocationLeavesNothingOfOurs) {
  const std::string saved = scratch.file("entry_abort_save.pfm");
  const std::string loaded = scratch.file("entry_abort_load.pfm");
  put_file(loaded, float_map_header(5, 4) + counting_payload(4, 5));
  struct entry_case {
    const char* name;
    bool is_save;
  } cases[] = {
      {"rastsave", true},
      {"rastload", false},
  };
  for (const entry_case& c : cases) {
    put_file(saved, "old");
    long n = 0;
    for (;; ++n) {
      fake_host::end_call_at_allocation(n);
      mxArray* image = nullptr;
      const fake_host::outcome o =
          c.is_save ? save(counting_image(4, 5), saved) : load(loaded, &image);
      if (!o.raised) break;
      EXPECT_TRUE(o.host_ended) << c.name << " at " << n << ": " << o.message;
      EXPECT_EQ(image, nullptr) << c.name << " at " << n;
      expect_no_descriptor_left();
      if (c.is_save) {
        EXPECT_EQ(file_bytes(saved), "old") << "opened at " << n;
      }
      ASSERT_LT(n, 10) << c.name << " never got through";
    }
    EXPECT_GE(n, 2) << c.name << ": the host never ended it inside a call";
    expect_no_descriptor_left();
    if (c.is_save) {
      EXPECT_EQ(file_bytes(saved), file_bytes(loaded))
          << "the call that got through";
    }
  }
}

// Path arrays that would name another file than the one given are
// refused in both entries before anything is opened: more than one row
// (read column by column, ['ab'; 'cd'] would name "acbd"), more than two
// dimensions, a NUL, and characters that cannot be opened as given.
TEST_F(Entry, PathsThatWouldNameAnotherFileAreRefused) {
  const std::string stem = scratch.file("bad-");
  auto chars_of = [](const std::string& ascii) {
    return std::vector<mxChar>(ascii.begin(), ascii.end());
  };
  auto with = [&](std::vector<unsigned> units) {
    std::vector<mxChar> chars = chars_of(stem);
    for (unsigned u : units) chars.push_back(static_cast<mxChar>(u));
    return keep(fake_host::characters(chars, {1, chars.size()}));
  };
  std::string two_rows = stem + "acbd";
  if (two_rows.size() % 2 != 0) two_rows += "x";
  std::vector<const mxArray*> refused = {
      keep(fake_host::characters(chars_of(two_rows), {2, two_rows.size() / 2})),
      keep(fake_host::characters(chars_of("qrst"), {1, 2, 2})),
      with({'x', 0, 'y'}),
  };
  if (!octave_chars) {
    refused.push_back(with({0xD83D}));       // a high surrogate alone
    refused.push_back(with({0xDE00, 'x'}));  // a low one alone
    refused.push_back(
        with({0xDE00, 0xD83D, 'x'}));  // a pair the wrong way round
  } else if (on_windows) {
    // Windows opens a name in UTF-16, which invalid UTF-8 has no form in.
    refused.push_back(with({0xC3}));        // cut short
    refused.push_back(with({0x80, 'x'}));   // a stray continuation byte
    refused.push_back(with({0xC0, 0xAF}));  // an overlong '/'
  }
  for (const mxArray* path : refused) {
    const mxArray* save_in[2] = {counting_image(1, 1), path};
    const fake_host::outcome o =
        fake_host::call(rastsave_entry, 0, nullptr, 2, save_in);
    expect_report(o, "rastsave:invalidInputs", 0);
    mxArray* slots[1] = {nullptr};
    const mxArray* load_in[1] = {path};
    const fake_host::outcome l =
        fake_host::call(rastload_entry, 1, slots, 1, load_in);
    expect_report(l, "rastload:invalidInputs", 0);
    EXPECT_EQ(slots[0], nullptr);
  }
  EXPECT_TRUE(std::filesystem::is_empty(native_path(scratch.path())))
      << "a refused path created a file";
}

#if defined(FAKE_HOST_OCTAVE_CHARS) && !defined(_WIN32)
// Where file names are bytes, Octave's bytes reach the file system as
// they are, even those that are not UTF-8. (Octave's characters on Linux
// and macOS only.)
TEST_F(Entry, OctaveBytesPassUnchangedWhereNamesAreBytes) {
  const std::string path = scratch.file("latin1-caf\xe9.pfm");
  std::vector<mxChar> chars(path.begin(), path.end());
  const mxArray* in[2] = {counting_image(1, 1), keep(fake_host::characters(
                                                    chars, {1, chars.size()}))};
  expect_clean_success(fake_host::call(rastsave_entry, 0, nullptr, 2, in));
  EXPECT_EQ(file_bytes(path), float_map_header(1, 1) + counting_payload(1, 1));
}
#endif

// A FIFO is refused before it is opened: an open of one with no writer
// would block the host, and reading one with a writer would take its
// bytes. Linux only: Windows has no FIFOs in its file system.
TEST_F(Entry, LoadRefusesAFifoWithoutOpeningIt) {
#if defined(__linux__)
  const std::string fifo = scratch.file("pipe.pfm");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  mxArray* image = nullptr;
  expect_report(load(fifo, &image), "rastload:fileOpen", 1);
  EXPECT_EQ(image, nullptr);
#else
  GTEST_SKIP() << "FIFOs in the file system: Linux only";
#endif
}

// A file renamed over the one being loaded, between the probe and the
// read (here inside the host allocations between them), is loaded whole
// in its new form; one that changes at every step is refused once the
// attempts run out, with nothing left behind.
TEST_F(Entry, LoadOfAFileReplacedMidwayReturnsTheNewFile) {
  const std::string target = scratch.file("replaced.pfm");
  const std::string small = scratch.file("small.pfm");
  const std::string large = scratch.file("large.pfm");
  put_file(small, float_map_header(2, 3) + counting_payload(3, 2));
  put_file(large, float_map_header(5, 4) + counting_payload(4, 5));
  auto replace_with = [&](const std::string& source) {
    const std::string staged = target + ".new";
    std::filesystem::copy_file(
        native_path(source), native_path(staged),
        std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(native_path(staged), native_path(target));
  };
  // Allocation 1 is the working buffer, 2 the array.
  for (long at : {1L, 2L}) {
    replace_with(small);
    fake_host::at_allocation(at, [&] { replace_with(large); });
    mxArray* image = nullptr;
    const fake_host::outcome o = load(target, &image);
    expect_clean_success(o);
    ASSERT_NE(image, nullptr) << at;
    EXPECT_EQ(fake_host::dims(image), (std::vector<std::size_t>{4, 5, 3}))
        << at;
    const auto* data = static_cast<const float*>(mxGetData(image));
    for (std::size_t i = 0; i < 60; ++i)
      EXPECT_EQ(data[i], i) << at << ": " << i;
  }

  // One of as many pixels in traded dimensions, landing while the array
  // is made, is read into that array in the same attempt, which then
  // takes its dimensions.
  const std::string traded = scratch.file("traded.pfm");
  put_file(traded, float_map_header(3, 2) + counting_payload(2, 3));
  replace_with(small);
  fake_host::at_allocation(2, [&] { replace_with(traded); });
  {
    mxArray* image = nullptr;
    const fake_host::outcome o = load(target, &image);
    expect_clean_success(o);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(fake_host::dims(image), (std::vector<std::size_t>{2, 3, 3}));
    const auto* data = static_cast<const float*>(mxGetData(image));
    for (std::size_t i = 0; i < 18; ++i) EXPECT_EQ(data[i], i) << i;
    EXPECT_EQ(o.allocations, 3) << "the path, the strip and one array";
  }

  // Each attempt's working buffer is asked for while a new file lands.
  replace_with(small);
  bool flip = false;
  long calls = 0;
  fake_host::at_allocation(-1, [&] {
    if (calls++ % 2 == 0) return;  // the path block, then each array
    flip = !flip;
    replace_with(flip ? large : small);
  });
  mxArray* image = nullptr;
  const fake_host::outcome o = load(target, &image);
  expect_report(o, "rastload:headRead", 1);
  EXPECT_EQ(image, nullptr);
  EXPECT_GT(o.allocations, 3) << "it tried more than once";
  EXPECT_LT(o.allocations, 100) << "and not without bound";

  // A file removed between the probe and the read is reported as missing.
  replace_with(small);
  fake_host::at_allocation(
      1, [&] { std::filesystem::remove(native_path(target)); });
  expect_report(load(target, &image), "rastload:fileOpen", 1);
}

// A call holds the image, or the array it returns, and at most 16 MiB
// of host memory more, whatever the shape: many rows, or rows longer
// than a strip. The image comes back exactly through the strips.
TEST_F(Entry, CallsHoldAtMostSixteenMebibytesBesideTheImage) {
  constexpr std::size_t limit = std::size_t{16} << 20;
  const std::pair<std::size_t, std::size_t> shapes[] = {{1536, 1024},
                                                        {3, 800000}};
  for (auto shape : shapes) {
    const std::size_t h = shape.first, w = shape.second;
    const std::string path = scratch.file("strips.pfm");
    const mxArray* image = counting_image(h, w);
    const fake_host::outcome saved = save(image, path);
    expect_clean_success(saved);
    EXPECT_LE(saved.peak_bytes, limit) << h << " x " << w;
    mxArray* back = nullptr;
    const fake_host::outcome loaded = load(path, &back);
    expect_clean_success(loaded);
    ASSERT_NE(back, nullptr);
    const std::size_t array_bytes = h * w * 3 * sizeof(float);
    EXPECT_LE(loaded.peak_bytes, array_bytes + limit) << h << " x " << w;
    EXPECT_EQ(std::memcmp(mxGetData(back), mxGetData(image), array_bytes), 0)
        << h << " x " << w;
  }
}

// A wait for a lock that another program holds lets the host handle
// Ctrl-C between its tries, with no file of the call's open: an interrupt
// there ends the call, and leaves nothing open and the file as it was.
// Each wait's tries run the host's pause as they go, and one that ends
// without an interrupt has run it too.
TEST_F(Entry, AnInterruptEndsAWaitForALockWithNothingOpen) {
  const std::string path = scratch.file("held.pfm");
  const std::string before = float_map_header(3, 2) + counting_payload(2, 3);
  put_file(path, before);
  struct {
    file_lock held;  // by the other program
    bool save;
  } cases[] = {{file_lock::shared, true}, {file_lock::exclusive, false}};
  for (const auto& c : cases) {
    held_lock other(path, c.held);
    const int with_holder = open_descriptor_count();
    int at_pause = -2;
    fake_host::at_eval([&] {
      if (at_pause == -2) at_pause = open_descriptor_count();
    });
    fake_host::interrupt_at_eval();
    mxArray* image = nullptr;
    const fake_host::outcome o =
        c.save ? save(counting_image(2, 3), path) : load(path, &image);
    EXPECT_TRUE(o.raised && o.host_ended) << c.save;
    EXPECT_EQ(o.id, "MATLAB:interrupt") << c.save;
    EXPECT_EQ(fake_host::evaluations(), 1) << c.save;
    EXPECT_EQ(image, nullptr);
    if (with_holder >= 0) {
      EXPECT_EQ(at_pause, with_holder) << "a file was open at the pause";
      EXPECT_EQ(open_descriptor_count(), with_holder) << c.save;
    }
    EXPECT_EQ(file_bytes(path), before) << c.save;
    fake_host::reset();
  }
  // Without an interrupt, the wait ends once the holder lets go.
  held_lock other(path, file_lock::shared);
  std::thread releaser = other.release_after(std::chrono::milliseconds(200));
  const fake_host::outcome saved = save(counting_image(2, 3), path);
  // The holder unlocks before it closes its descriptor: the save can be
  // through before the holder's close, which the count must wait for.
  releaser.join();
  expect_clean_success(saved);
  EXPECT_GT(fake_host::evaluations(), 0);
}

#if defined(__linux__)
// Writes to the FIFO's other end from another thread: the save's open
// must find no reader and fail at once, and with a reader it must hand
// over the whole file. (FIFOs in the file system: Linux only.)
TEST_F(Entry, SaveToAFifoFailsWithoutAReaderAndFeedsOneThatReads) {
  const std::string fifo = scratch.file("out.pfm");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  expect_report(save(counting_image(2, 3), fifo), "rastsave:writeFile", 1);

  std::string received;
  std::thread reader([&] { received = file_bytes(fifo); });
  // The reader's open may come a moment after the save's: try again
  // until one finds it waiting.
  fake_host::outcome o;
  for (int tries = 0; tries < 2000; ++tries) {
    o = save(counting_image(2, 3), fifo);
    if (!o.raised) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  reader.join();
  expect_clean_success(o);
  EXPECT_EQ(received, float_map_header(3, 2) + counting_payload(2, 3));
}
#endif

#if !defined(FAKE_HOST_OCTAVE_CHARS)
// MATLAB's "double-quoted" paths are string objects: a 1 x 1 string is
// taken as its characters by both entries; any other string array is
// refused before anything is acquired, and nothing is left behind.
// (MATLAB only: Octave has no string class.)
TEST_F(Entry, StringScalarPathsWorkAndOtherStringArraysAreRefused) {
  const std::string path = scratch.file("caf\xc3\xa9 string.pfm");
  mxArray* string_path = keep(fake_host::string_array({path}, {1, 1}));
  const mxArray* save_in[2] = {counting_image(2, 3), string_path};
  expect_clean_success(fake_host::call(rastsave_entry, 0, nullptr, 2, save_in));
  EXPECT_EQ(file_bytes(path), float_map_header(3, 2) + counting_payload(2, 3));
  mxArray* slots[1] = {nullptr};
  const mxArray* load_in[1] = {string_path};
  expect_clean_success(fake_host::call(rastload_entry, 1, slots, 1, load_in));
  ASSERT_NE(slots[0], nullptr);
  keep(slots[0]);
  EXPECT_EQ(fake_host::dims(slots[0]), (std::vector<std::size_t>{2, 3, 3}));

  const mxArray* refused[] = {
      keep(fake_host::string_array({}, {0, 0})),
      keep(fake_host::string_array({path, path}, {2, 1})),
      keep(fake_host::string_array({path}, {1, 1}, {true})),  // <missing>
  };
  for (const mxArray* p : refused) {
    const mxArray* in[2] = {counting_image(1, 1), p};
    const fake_host::outcome o =
        fake_host::call(rastsave_entry, 0, nullptr, 2, in);
    expect_report(o, "rastsave:invalidInputs", 0);
    EXPECT_EQ(o.allocations, 0);
    slots[0] = nullptr;
    const fake_host::outcome l =
        fake_host::call(rastload_entry, 1, slots, 1, &in[1]);
    expect_report(l, "rastload:invalidInputs", 0);
    EXPECT_EQ(l.allocations, 0);
  }

  // "" is taken as '' is, by both calls.
  const mxArray* empties[2] = {keep(fake_host::text("")),
                               keep(fake_host::string_array({""}, {1, 1}))};
  std::string saved[2], loaded[2];
  for (int i = 0; i < 2; ++i) {
    const mxArray* in[2] = {counting_image(1, 1), empties[i]};
    saved[i] = fake_host::call(rastsave_entry, 0, nullptr, 2, in).id;
    slots[0] = nullptr;
    loaded[i] = fake_host::call(rastload_entry, 1, slots, 1, &in[1]).id;
  }
  EXPECT_FALSE(saved[0].empty());
  EXPECT_FALSE(loaded[0].empty());
  EXPECT_EQ(saved[1], saved[0]);
  EXPECT_EQ(loaded[1], loaded[0]);
}
#endif

// A user's own class named string reaches the string route in both hosts;
// where its char gives no character array, both entries refuse it, read
// no characters, and leave no array behind.
TEST_F(Entry, UserStringClassWhoseCharGivesNoCharactersIsRefused) {
  for (fake_host::user_char gives :
       {fake_host::user_char::number, fake_host::user_char::cell,
        fake_host::user_char::itself}) {
    const mxArray* in[2] = {counting_image(1, 1),
                            keep(fake_host::user_string(gives))};
    expect_report(fake_host::call(rastsave_entry, 0, nullptr, 2, in),
                  "rastsave:invalidInputs", 0);
    mxArray* slots[1] = {nullptr};
    expect_report(fake_host::call(rastload_entry, 1, slots, 1, &in[1]),
                  "rastload:invalidInputs", 0);
    EXPECT_EQ(slots[0], nullptr);
  }
}

// The descriptor count that every test compares before and after: it
// must see a file opened and closed, or the comparisons mean nothing.
TEST_F(Entry, DescriptorsAreCounted) {
  if (open_descriptor_count() < 0) {
    GTEST_SKIP() << "this platform cannot count open descriptors, so no "
                    "test here checks for one left open";
  }
  const int before = open_descriptor_count();
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(open_descriptor_count(), before + 1);
  std::fclose(f);
  EXPECT_EQ(open_descriptor_count(), before);
}

TEST_F(Entry, LoadChecksInputs) {
  const mxArray* number = counting_image(1, 1);
  struct input_case {
    int count;
    const char* id;
  } cases[] = {
      {0, "rastload:notEnoughInputs"},
      {1, "rastload:invalidInputs"},
  };
  for (const input_case& c : cases) {
    const mxArray* in[1] = {number};
    mxArray* slots[1] = {nullptr};
    const fake_host::outcome o =
        fake_host::call(rastload_entry, 1, slots, c.count, in);
    expect_report(o, c.id, 0);
    EXPECT_EQ(o.allocations, 0);
    EXPECT_EQ(slots[0], nullptr);
  }
}

// More outputs than a function returns are refused before anything is
// opened or allocated; rastload with no output still fills slot 0 (ans).
TEST_F(Entry, ExtraOutputsAreRefusedBeforeAnyWork) {
  const std::string saved = scratch.file("outputs.pfm");
  const mxArray* save_in[2] = {counting_image(1, 1),
                               keep(fake_host::text(saved))};
  const mxArray* load_in[1] = {save_in[1]};
  mxArray* slots[2] = {nullptr, nullptr};
  fake_host::outcome o = fake_host::call(rastsave_entry, 1, slots, 2, save_in);
  expect_report(o, "rastsave:tooManyOutputs", 0);
  EXPECT_EQ(o.allocations, 0);
  EXPECT_FALSE(exists(saved));

  expect_clean_success(fake_host::call(rastsave_entry, 0, slots, 2, save_in));
  o = fake_host::call(rastload_entry, 2, slots, 1, load_in);
  expect_report(o, "rastload:tooManyOutputs", 0);
  EXPECT_EQ(o.allocations, 0);
  EXPECT_EQ(slots[0], nullptr);

  for (int nlhs : {0, 1}) {
    expect_clean_success(
        fake_host::call(rastload_entry, nlhs, slots, 1, load_in));
    ASSERT_NE(slots[0], nullptr) << nlhs;
    keep(slots[0]);
    slots[0] = nullptr;
  }
}

}  // namespace
