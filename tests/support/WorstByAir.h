// The worst figures of a table's flights in bands of 10 deg C of the air's temperature over the
// standard day, printed at the table's end for the guidance and the predictions to be judged
// across the air the table flies: a printed report, no check.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

namespace tavi::test {

// `Worst` holds a band's worst figures and prints them to the end of its line with print().
template <class Worst>
class WorstByAir {
public:
    // The bands of the test suite whose fixture keeps its figures in `Worst`.
    static WorstByAir& ofSuite() {
        static WorstByAir bands;
        return bands;
    }

    // The figures of the band holding air `isaDeviation` deg C over the standard day, one more
    // flight counted in it.
    Worst& flownIn(double isaDeviation) {
        Band& band = bands[static_cast<int32_t>(std::floor(isaDeviation / 10.0)) * 10];
        ++band.flights;
        return band.worst;
    }

    // One line a band, "<prefix>air ISA-20 to ISA-11, 3 flights: " and its figures; the bands are
    // then forgotten.
    void print(const char* prefix) {
        for (const auto& [lowest, band] : bands) {
            std::printf("%sair ISA%+d to ISA%+d, %d flights: ", prefix, lowest, lowest + 9,
                        band.flights);
            band.worst.print();
        }
        bands.clear();
    }

private:
    struct Band {
        int flights = 0;
        Worst worst;
    };

    std::map<int32_t, Band> bands;
};

} // namespace tavi::test
