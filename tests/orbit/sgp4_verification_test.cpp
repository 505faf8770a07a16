// The model against its published verification set: every satellite of SGP4-VER.TLE at every
// time the reference implementation's output (tcppver.out) lists, both as Debian's python3-sgp4
// ships them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/sgp4_propagator.h"
#include "orbit/two_line_elements.h"

namespace quorvane::orbit {
namespace {

constexpr double kPositionToleranceKm = 0.001;    // 1 m
constexpr double kVelocityToleranceKmS = 1.0e-6;  // 1 mm/s

struct VerificationSet {
  ElementSet set;
  double startMinutes = 0;
  double stopMinutes = 0;
  double stepMinutes = 0;
};

struct ReferenceLine {
  double minutes = 0;
  Vec3 position;
  Vec3 velocity;
};

struct ReferenceRun {
  long noradNumber = 0;
  std::vector<ReferenceLine> lines;
};

std::ifstream OpenData(const std::string& name) {
  std::ifstream file(std::string(QUORVANE_SGP4_VERIFICATION_DIR) + "/" + name);
  EXPECT_TRUE(file) << name << " not found in " << QUORVANE_SGP4_VERIFICATION_DIR;
  return file;
}

// The sets in file order. Behind column 69 of line 2 each names its start, stop and step in
// minutes; its checksums are not kept up (the sets were edited by hand).
std::vector<VerificationSet> ReadVerificationSets() {
  std::ifstream file = OpenData("SGP4-VER.TLE");
  std::vector<VerificationSet> sets;
  std::string line;
  std::string line1;
  int lineNumber = 0;
  while (std::getline(file, line)) {
    ++lineNumber;
    if (line.starts_with("1 ")) line1 = line;
    if (!line.starts_with("2 ")) continue;
    auto parsed = ParseElementLines(std::string_view(line1).substr(0, 69),
                                    std::string_view(line).substr(0, 69), ChecksumRule::Ignored,
                                    lineNumber - 1);
    if (const auto* problem = std::get_if<LineProblem>(&parsed)) {
      ADD_FAILURE() << "SGP4-VER.TLE:" << problem->lineNumber << ": " << problem->reason;
      continue;
    }
    VerificationSet set;
    set.set = std::get<ElementSet>(parsed);
    std::istringstream span(line.substr(69));
    span >> set.startMinutes >> set.stopMinutes >> set.stepMinutes;
    sets.push_back(set);
  }
  return sets;
}

std::vector<ReferenceRun> ReadReferenceRuns() {
  std::ifstream file = OpenData("tcppver.out");
  std::vector<ReferenceRun> runs;
  std::string line;
  while (std::getline(file, line)) {
    if (line.find("xx") != std::string::npos) {
      runs.push_back({std::stol(line), {}});
      continue;
    }
    std::istringstream fields(line);
    ReferenceLine reference;
    fields >> reference.minutes >> reference.position.x >> reference.position.y >>
        reference.position.z >> reference.velocity.x >> reference.velocity.y >>
        reference.velocity.z;
    if (fields && !runs.empty()) runs.back().lines.push_back(reference);
  }
  return runs;
}

double Distance(const Vec3& a, const Vec3& b) { return Length(a - b); }

// The runs the reference ends early, and the model's error that ends them: the listing stops
// at the last time that gave a position, and the next time gives this error here too.
const std::map<long, ModelError>& EndingErrors() {
  static const std::map<long, ModelError> errors = {
      {22312, ModelError::MeanEccentricity},  // drag past the mean eccentricity's range
      {28350, ModelError::MeanEccentricity},
      {28872, ModelError::Decayed},  // sub-orbital, lost within the hour
      {29141, ModelError::Decayed},  // the last stage of a decay
      {33333, ModelError::SemiLatusRectum},
      {33334, ModelError::PerturbedEccentricity},
      {20413, ModelError::Decayed},  // the second run, a million minutes from its epoch
  };
  return errors;
}

TEST(Sgp4Verification, EveryListedTimeOfEverySatelliteMatchesTheReference) {
  const std::vector<VerificationSet> sets = ReadVerificationSets();
  const std::vector<ReferenceRun> runs = ReadReferenceRuns();
  ASSERT_EQ(sets.size(), 33u);
  ASSERT_EQ(runs.size(), sets.size());
  int comparedLines = 0;
  int deepSpaceLines = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const ReferenceRun& run = runs[i];
    const VerificationSet& verification = sets[i];
    SCOPED_TRACE("satellite " + std::to_string(run.noradNumber));
    ASSERT_EQ(verification.set.elements.noradNumber, run.noradNumber);
    ASSERT_FALSE(run.lines.empty());
    Sgp4Propagator propagator(verification.set.elements);
    const auto ending = EndingErrors().find(run.noradNumber);
    const bool endsInError = ending != EndingErrors().end() &&
                             (run.noradNumber != 20413 || verification.startMinutes > 1.0e6);

    for (const ReferenceLine& reference : run.lines) {
      SCOPED_TRACE("at " + std::to_string(reference.minutes) + " min");
      const Propagation result = propagator.At(reference.minutes);
      // The reference's driver prints the epoch line before it looks at the error, so a set
      // whose very epoch fails lists one line that is no result of the model.
      if (endsInError && run.lines.size() == 1) {
        EXPECT_EQ(result.error, ending->second) << ModelErrorText(result.error);
        continue;
      }
      ASSERT_EQ(result.error, ModelError::None) << ModelErrorText(result.error);
      EXPECT_LE(Distance(result.state.positionKm, reference.position), kPositionToleranceKm);
      EXPECT_LE(Distance(result.state.velocityKmPerS, reference.velocity), kVelocityToleranceKmS);
      ++comparedLines;
      if (propagator.IsDeepSpace()) ++deepSpaceLines;
    }

    // Where the listing ends: at the stop time, or one step before the error that ended it.
    const double last = run.lines.back().minutes;
    if (endsInError) {
      const double next = run.lines.size() == 1
                              ? last
                              : std::min(last + verification.stepMinutes, verification.stopMinutes);
      EXPECT_LT(last, verification.stopMinutes);
      EXPECT_EQ(propagator.At(next).error, ending->second)
          << ModelErrorText(propagator.At(next).error);
    } else {
      EXPECT_DOUBLE_EQ(last, verification.stopMinutes);
    }
  }
  // Every line but the one epoch line of the failing set, and the deep-space ones among them.
  EXPECT_EQ(comparedLines, 666);
  EXPECT_GT(deepSpaceLines, 300);
}

}  // namespace
}  // namespace quorvane::orbit
