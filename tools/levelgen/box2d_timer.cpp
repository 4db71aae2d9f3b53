// The level tools' Box2D step timer: one that never reads the clock.
//
// b2World::Step times each of its phases for b2World::GetProfile, which
// nothing in the game or the tools reads. On the machines the generator runs
// on, those dozen clock reads a step cost as much as the physics of a shot
// (a third of a trial shot's time). Every program that links the level
// tools gets these definitions in its executable, where the dynamic linker
// finds them before the library's own, so Box2D's steps call them instead.
// The physics is untouched: the timer only ever feeds the profile.

#include <box2d/b2_timer.h>

b2Timer::b2Timer() { m_start_sec = 0; m_start_usec = 0; }
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.f; }
