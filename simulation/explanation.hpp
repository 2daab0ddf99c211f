// explanation.hpp -- what a flight means in metres, in the words the readouts
// beside the picture, the record of tries and the worksheet use: where the
// shell climbed to the plane's height, where the plane was then, the speed it
// needed, and for a miss the typical mistake the typed speed reads as. The
// words are UTF-8 and hold only characters of code page 866.
#pragma once

#include <string>
#include <vector>

#include "simulation/flight.hpp"
#include "simulation/metres.hpp"
#include "simulation/mistakes.hpp"

namespace pl {

// One flight at a plane's speed, worked out in metres.
struct FlightInMetres {
    Meeting meeting;
    PlaneAtMeeting plane;
    std::vector<TypicalMistake> mistakes;  // what a miss at this speed reads as; none for a hit
};
FlightInMetres flightInMetres(ShotNumbers const& numbers, float planeSpeed);

// "Снаряд поднялся на высоту самолёта через 3,0 с, в 603 м от пушки. Самолёт
// был в 452 м: отстал на 151 м. Нужна скорость 200 м/с." The distances are
// whole metres and the lag is their difference as shown, so the sentence adds up.
std::string meetingSentence(ShotNumbers const& numbers, float planeSpeed);

// The mistakes' words for a try at this speed, one a mistake; none for a hit
// or a speed that reads as no typical mistake.
std::vector<std::string> mistakeSentences(ShotNumbers const& numbers, float planeSpeed);

}  // namespace pl
