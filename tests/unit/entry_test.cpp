// Both entry points against the test host: messages, and that the file
// and the working buffer are released before every report, including the
// paths a real host cannot be made to take.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_host.h"
#include "floatmap.h"
#include "test_support.h"

void rastsave_entry(int, mxArray*[], int, const mxArray*[]);
void rastload_entry(int, mxArray*[], int, const mxArray*[]);

namespace {

class Entry : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_host::reset();
    pixel_counter::reset();
    descriptors_ = open_descriptor_count();
  }
  void TearDown() override {
    for (mxArray* a : owned_) fake_host::destroy(a);
    fake_host::reset();
    pixel_counter::reset();
  }

  mxArray* keep(mxArray* a) {
    owned_.push_back(a);
    return a;
  }

  // An H x W x 3 single image whose samples are 0, 1, 2, ... in planar order.
  mxArray* counting_image(std::size_t h, std::size_t w) {
    mxArray* a = keep(fake_host::numeric(mxSINGLE_CLASS, {h, w, 3}));
    auto* data = static_cast<float*>(mxGetData(a));
    for (std::size_t i = 0; i < h * w * 3; ++i) data[i] = static_cast<float>(i);
    return a;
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

  // Nothing of the call is still held: no working buffer, no descriptor.
  void expect_nothing_held() {
    EXPECT_EQ(pixel_counter::live, 0);
    EXPECT_EQ(open_descriptor_count(), descriptors_);
  }

  std::string temp(const char* name) { return ::testing::TempDir() + name; }

 private:
  std::vector<mxArray*> owned_;
  int descriptors_ = 0;
};

TEST_F(Entry, SaveChecksInputsBeforeAcquiringAnything) {
  mxArray* image = counting_image(2, 2);
  mxArray* path = keep(fake_host::text(temp("unused.pfm")));
  struct input_case {
    int count;
    const mxArray* first;
    const mxArray* second;
    const char* id;
    const char* message;
  } cases[] = {
      {0, nullptr, nullptr, "rastsave:notEnoughInputs", "Not enough inputs."},
      {1, image, nullptr, "rastsave:notEnoughInputs", "Not enough inputs."},
      {2, image, image, "rastsave:invalidInputs", "Invalid inputs."},
      {2, path, path, "rastsave:invalidInputs", "Invalid inputs."},
      {2, keep(fake_host::numeric(mxCELL_CLASS, {1, 3})), path,
       "rastsave:invalidInputs", "Invalid inputs."},
      // Dimensions the header's 32-bit numbers cannot carry.
      {2, keep(fake_host::numeric(mxSINGLE_CLASS, {std::size_t{1} << 31, 0})),
       path, "rastsave:invalidInputs", "Invalid inputs."},
      {2, keep(fake_host::numeric(mxSINGLE_CLASS, {0, 3 * (std::size_t{1} << 31)})),
       path, "rastsave:invalidInputs", "Invalid inputs."},
  };
  for (const input_case& c : cases) {
    const mxArray* in[2] = {c.first, c.second};
    const fake_host::outcome o =
        fake_host::call(rastsave_entry, 0, nullptr, c.count, in);
    EXPECT_TRUE(o.raised);
    EXPECT_EQ(o.id, c.id);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(pixel_counter::allocations, 0);
    EXPECT_EQ(fake_host::live_host_blocks(), 0);
  }
  expect_nothing_held();
}

TEST_F(Entry, SaveWritesTheFileAndGivesEverythingBack) {
  const std::string path = temp("entry_save.pfm");
  const fake_host::outcome o = save(counting_image(2, 3), path);
  EXPECT_FALSE(o.raised) << o.message;
  std::string expected = "PF\n3\n2\n-1.000000\n";
  for (std::size_t r = 0; r < 2; ++r)
    for (std::size_t c = 0; c < 3; ++c)
      for (std::size_t k = 0; k < 3; ++k)
        expected += float_bytes(static_cast<float>(r + 2 * c + 6 * k));
  EXPECT_EQ(file_bytes(path), expected);
  EXPECT_EQ(fake_host::live_host_blocks(), 0);
  expect_nothing_held();
}

TEST_F(Entry, SaveWithoutBufferReportsAndLeavesTheFileAlone) {
  const std::string path = temp("entry_keep.pfm");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("old", f);
    std::fclose(f);
  }
  pixel_counter::refuse = true;
  const fake_host::outcome o = save(counting_image(2, 2), path);
  EXPECT_TRUE(o.raised);
  EXPECT_EQ(o.id, "rastsave:outOfMemory");
  EXPECT_EQ(o.message, "Out of memory.");
  EXPECT_EQ(file_bytes(path), "old");
  expect_nothing_held();
}

// A full disk with a small image fails only at the close, when the
// buffered bytes are flushed; with a large one the block write itself
// fails. A folder or a missing folder fails at the open.
TEST_F(Entry, SaveWriteFailureReleasesBufferThenReports) {
  struct write_case {
    std::string path;
    std::size_t side;
  } cases[] = {
      {"/dev/full", 4},
      {"/dev/full", 1024},
      {temp("no_such_dir/x.pfm"), 4},
      {::testing::TempDir(), 4},
  };
  for (const write_case& c : cases) {
    pixel_counter::reset();
    const fake_host::outcome o = save(counting_image(c.side, c.side), c.path);
    EXPECT_TRUE(o.raised) << c.path << " " << c.side;
    EXPECT_EQ(o.id, "rastsave:writeFile");
    EXPECT_EQ(o.message, "Write File Error\n");
    EXPECT_EQ(pixel_counter::allocations, 1);
    expect_nothing_held();
  }
}

TEST_F(Entry, LoadBuildsTheImageAndGivesEverythingBack) {
  const std::string path = temp("entry_load.pfm");
  ASSERT_FALSE(save(counting_image(4, 5), path).raised);
  mxArray* image = nullptr;
  const fake_host::outcome o = load(path, &image);
  ASSERT_FALSE(o.raised) << o.message;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(fake_host::dims(image), (std::vector<std::size_t>{4, 5, 3}));
  EXPECT_EQ(mxGetClassID(image), mxSINGLE_CLASS);
  const auto* data = static_cast<const float*>(mxGetData(image));
  for (std::size_t i = 0; i < 60; ++i) EXPECT_EQ(data[i], i);
  EXPECT_EQ(fake_host::live_host_blocks(), 0);
  expect_nothing_held();
}

TEST_F(Entry, LoadFailuresCloseTheFileAndReleaseTheBuffer) {
  const std::string good = temp("entry_good.pfm");
  ASSERT_FALSE(save(counting_image(3, 3), good).raised);
  const std::string short_file = temp("entry_short.pfm");
  {
    std::FILE* f = std::fopen(short_file.c_str(), "wb");
    std::fputs("PF\n3\n3\n-1.000000\nabc", f);
    std::fclose(f);
  }
  const std::string bad_magic = temp("entry_magic.pfm");
  {
    std::FILE* f = std::fopen(bad_magic.c_str(), "wb");
    std::fputs("Pf\n1\n1\n-1.000000\n0123456789ab", f);
    std::fclose(f);
  }
  struct load_case {
    std::string path;
    void (*arrange)();
    const char* id;
    const char* message;
  } cases[] = {
      {temp("entry_missing.pfm"), [] {}, "rastload:fileOpen",
       "File Open Error"},
      // A folder opens for reading but yields no header.
      {::testing::TempDir(), [] {}, "rastload:headRead",
       "File Head Read Error"},
      {bad_magic, [] {}, "rastload:headRead", "File Head Read Error"},
      {short_file, [] {}, "rastload:bodyRead", "File Body Read Error"},
      {good, [] { pixel_counter::refuse = true; }, "rastload:outOfMemory",
       "Out of memory."},
      {good, [] { fake_host::fail_next_array(); }, "rastload:outputAlloc",
       "Unable to allocate output array."},
  };
  for (const load_case& c : cases) {
    pixel_counter::reset();
    c.arrange();
    mxArray* image = nullptr;
    const fake_host::outcome o = load(c.path, &image);
    EXPECT_TRUE(o.raised) << c.message;
    EXPECT_EQ(o.id, c.id);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(image, nullptr) << c.message;
    expect_nothing_held();
  }
}

// A path the host cannot copy whole is refused rather than cut short,
// which would name another file; the block is given back.
TEST_F(Entry, PathThatDoesNotFitIsRefused) {
  const std::string path = temp("entry_cut_path.pfm");
  std::remove(path.c_str());
  fake_host::fail_next_string();
  fake_host::outcome o = save(counting_image(2, 2), path);
  EXPECT_EQ(o.id, "rastsave:invalidInputs");
  EXPECT_EQ(o.message, "Invalid inputs.");
  EXPECT_EQ(pixel_counter::allocations, 0);
  EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);

  ASSERT_FALSE(save(counting_image(2, 2), path).raised);
  fake_host::fail_next_string();
  mxArray* image = nullptr;
  o = load(path, &image);
  EXPECT_EQ(o.id, "rastload:invalidInputs");
  EXPECT_EQ(o.message, "Invalid inputs.");
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(fake_host::live_host_blocks(), 0);
  expect_nothing_held();
}

TEST_F(Entry, LoadChecksInputs) {
  const mxArray* number = counting_image(1, 1);
  struct input_case {
    int count;
    const char* id;
    const char* message;
  } cases[] = {
      {0, "rastload:notEnoughInputs", "Not enough inputs."},
      {1, "rastload:invalidInputs", "Invalid inputs."},
  };
  for (const input_case& c : cases) {
    const mxArray* in[1] = {number};
    mxArray* slots[1] = {nullptr};
    const fake_host::outcome o =
        fake_host::call(rastload_entry, 1, slots, c.count, in);
    EXPECT_EQ(o.id, c.id);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(fake_host::live_host_blocks(), 0);
  }
}

}  // namespace
