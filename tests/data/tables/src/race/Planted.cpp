// A source tree for the check that src/ holds no championship table: each line below is one kind
// of fault it must find, and the last lines are ones it must let pass.
const char* firstTrack = "Australia";
const char* winner = "Finished 1st Position";
const int prizes[] = {4500, 3000, 2000};
// Passes: one lone number that happens to equal a prize, and a track name inside another word.
const int startingCash = 1000;
const char* country = "Canadian";
