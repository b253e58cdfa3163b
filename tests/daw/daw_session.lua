-- Runs the plugin inside an Ardour session on the dummy audio backend (ardour7-lua).
--
--   ardour7-lua daw_session.lua create <session folder>
--   ardour7-lua daw_session.lua reload <session folder>
--
-- "create" makes a session with one MIDI track holding the plugin and, after it, the test
-- MIDI logger; it lists the plugin's parameters, sets a pattern through parameters, plays
-- and checks the notes, then saves the session. "reload" opens that session in a fresh
-- process, checks that the parameters came back and that the same notes play.
-- Every event the plugin sent while the transport rolled inside the checked window is
-- printed as "EVENT <sample> <status> <data1> <data2>"; a failed check prints "FAIL ..."
-- and the script ends with an error (exit code 1) after closing the session.

local phase, folder = arg[1], arg[2]
assert (phase == "create" or phase == "reload", "first argument: create or reload")
assert (folder ~= nil, "second argument: session folder")

local SESSION_NAME = "kyzan"
local TRACK_NAME = "Sequencer"
local PLUGIN_NAME = "KY-ZAN_vell"
local LOGGER_NAME = "KY Test MIDI Logger"
local SAMPLE_RATE = 44100
local TEMPO = 120
local PARAMETER_COUNT = 1439

-- Checked window: ten beats, eight steps in each. Ardour reports its song position in whole
-- ticks (1920 per beat, about 11.5 samples here), so it runs a few samples ahead of or
-- behind the sample count; the engine keeps its steps on the grid counted in samples from
-- the start. A step lasts 2756.25 samples: every note must start within 2 samples of its
-- place, and none may be doubled or lost.
local SAMPLES_PER_BEAT = SAMPLE_RATE * 60 / TEMPO
local STEPS_PER_BEAT = 8
local WINDOW_END = math.floor (10 * SAMPLES_PER_BEAT)
local POSITION_TOLERANCE = 2

-- Parameter indexes of the host's table, with their display names as a guard.
local names = {
	[0] = "Trk1 Master Chainer", [3] = "Trk1 Blk1 Step1", [10] = "Trk1 Blk1 Step8",
	[41] = "Trk1 Blk1 Velo1", [43] = "Trk1 Blk1 Velo3", [137] = "Trk1 OutNote",
	[138] = "Trk1 Midi CH", [421] = "Trk3 OutNote", [1140] = "BC1 SeqDir",
	[1143] = "BC1Step1", [1428] = "Swing Amount", [1438] = "MSlider RndRange",
}

-- The pattern, as normalised host values: track 1, block 1 of eight steps, all gates on,
-- note 36 on channel 1, step 1 at full velocity and step 3 at a quarter (the rest 0.79);
-- chainer 1 on a one-step chain, so block 1 plays every beat.
local pattern = {
	{ 2, 1.0 },
	{ 3, 1.0 }, { 4, 1.0 }, { 5, 1.0 }, { 6, 1.0 }, { 7, 1.0 }, { 8, 1.0 }, { 9, 1.0 }, { 10, 1.0 },
	{ 41, 1.0 }, { 43, 0.25 },
	{ 137, 36 / 127 }, { 138, 0.0 },
	{ 1142, 0.0 },
}

-- Notes the pattern plays in the window: eight steps of an eighth of a beat in every
-- beat, each starting at the first sample at or after its place and lasting half a step.
local function expectedEvents ()
	local velocities = { 127, 100, 32, 100, 100, 100, 100, 100 }
	local stepSamples = SAMPLES_PER_BEAT / STEPS_PER_BEAT
	local events = {}
	local step = 0
	while math.ceil (step * stepSamples) < WINDOW_END do
		local on = math.ceil (step * stepSamples)
		events[#events + 1] = { on, 0x90, 36, velocities[step % STEPS_PER_BEAT + 1] }
		local off = on + math.floor (stepSamples * 0.5)
		if off < WINDOW_END then
			events[#events + 1] = { off, 0x80, 36, 0 }
		end
		step = step + 1
	end
	return events
end

local failures = 0
local function check (ok, what)
	if ok then
		print ("ok   " .. what)
	else
		print ("FAIL " .. what)
		failures = failures + 1
	end
	return ok
end

local function findPluginInfo ()
	for p in ARDOUR.LuaAPI.list_plugins ():iter () do
		if p.type == ARDOUR.PluginType.LXVST and p.name == PLUGIN_NAME then
			return p
		end
	end
	return nil
end

local function processorNamed (route, name)
	for i = 0, 64 do
		local p = route:nth_processor (i)
		if p:isnil () then
			break
		end
		if p:name () == name then
			return p
		end
	end
	return nil
end

local function parameterLabel (plugin, index)
	local _, result = plugin:get_parameter_descriptor (index, ARDOUR.ParameterDescriptor ())
	return result[2].label
end

local function checkParameterList (plugin)
	check (plugin:parameter_count () == PARAMETER_COUNT,
	       "the plugin lists " .. PARAMETER_COUNT .. " parameters (got " .. plugin:parameter_count () .. ")")
	local seen, unnamed, duplicates, notInputs = {}, 0, 0, 0
	for i = 0, plugin:parameter_count () - 1 do
		local label = parameterLabel (plugin, i)
		if label == nil or label == "" then
			unnamed = unnamed + 1
		elseif seen[label] then
			duplicates = duplicates + 1
		end
		seen[label or ""] = true
		if not (plugin:parameter_is_input (i) and plugin:parameter_is_control (i)) then
			notInputs = notInputs + 1
		end
	end
	check (unnamed == 0 and duplicates == 0,
	       "every parameter has its own name (" .. unnamed .. " unnamed, " .. duplicates .. " repeated)")
	check (notInputs == 0, "every parameter is an input control")
	for index, name in pairs (names) do
		local label = parameterLabel (plugin, index)
		check (label == name, "parameter " .. index .. " is \"" .. name .. "\" (got \"" .. tostring (label) .. "\")")
	end
end

local function readParameter (proc, index)
	local value = ARDOUR.LuaAPI.get_processor_param (proc, index, true)
	return value
end

local function checkPatternValues (proc, when)
	local wrong = {}
	for _, entry in ipairs (pattern) do
		local value = readParameter (proc, entry[1])
		if value == nil or math.abs (value - entry[2]) > 1e-4 then
			wrong[#wrong + 1] = entry[1] .. "=" .. tostring (value) .. " (set " .. entry[2] .. ")"
		end
	end
	return check (#wrong == 0, "the pattern's parameters read back " .. when
	              .. (#wrong > 0 and (": " .. table.concat (wrong, ", ")) or ""))
end

local function waitUntil (condition, seconds)
	for _ = 1, seconds * 100 do
		if condition () then
			return true
		end
		ARDOUR.LuaAPI.usleep (10000)
	end
	return condition ()
end

-- Rolls from the session start until the window is played, stops, and returns the events
-- the logger saw while rolling inside the window, plus what it saw in total.
local function playWindow (logger)
	Session:goto_start (false)
	check (waitUntil (function () return Session:transport_sample () == 0 end, 5), "the transport is at the start")
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	local played = waitUntil (function () return Session:transport_sample () >= WINDOW_END end, 30)
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	check (played, "the transport rolled through the window")
	check (waitUntil (function () return not Session:transport_rolling () end, 5), "the transport stopped")
	-- A few stopped cycles, so the plugin's own stop handling runs before the session closes.
	ARDOUR.LuaAPI.usleep (200000)

	local shm = logger:to_insert ():plugin (0):to_luaproc ():shmem ()
	local count = shm:atomic_get_int (0)
	local rolledSamples = shm:atomic_get_int (1)
	local firstRolling = shm:atomic_get_int (2)
	local log = shm:to_int (3):array ()
	local events, afterWindow, allNotesOff = {}, 0, 0
	for i = 0, count - 1 do
		local base = i * 5
		local position, rolling = log[base + 1], log[base + 5]
		if rolling == 1 and position < WINDOW_END then
			events[#events + 1] = { position, log[base + 2], log[base + 3], log[base + 4] }
		else
			print (string.format ("OUTSIDE %d %d %d %d rolling=%d", position, log[base + 2], log[base + 3], log[base + 4], rolling))
			afterWindow = afterWindow + 1
			if rolling == 0 and log[base + 2] == 0xb0 and log[base + 3] == 123 and log[base + 4] == 0 then
				allNotesOff = allNotesOff + 1
			end
		end
	end
	shm = nil
	log = nil

	check (firstRolling == 0, "the logger saw the roll start at sample 0 (got " .. firstRolling .. ")")
	check (rolledSamples >= WINDOW_END, "the logger processed the whole window while rolling ("
	       .. rolledSamples .. " samples)")
	for _, e in ipairs (events) do
		print (string.format ("EVENT %d %d %d %d", e[1], e[2], e[3], e[4]))
	end
	print (string.format ("logged %d events in the window, %d outside it or after the stop", #events, afterWindow))
	return events, allNotesOff
end

local function isNoteEvent (e)
	local kind = e[2] & 0xf0
	return kind == 0x80 or kind == 0x90
end

local function checkNotes (events, allNotesOff, when)
	local expected = expectedEvents ()
	local notes = {}
	for _, e in ipairs (events) do
		if isNoteEvent (e) then
			notes[#notes + 1] = e
		end
	end
	-- Every track is on channel 1, so the stop sends All Notes Off eight times on it (Ardour
	-- may add messages of its own after the stop, hence at least eight).
	check (allNotesOff >= 8, when .. ": All Notes Off on channel 1 for the eight tracks after the stop (got "
	       .. allNotesOff .. ")")
	if not check (#notes == #expected, when .. ": " .. #expected .. " note events in the window, none doubled or lost (got "
	              .. #notes .. ")") then
		return
	end
	local worst = 0
	for i, want in ipairs (expected) do
		local got = notes[i]
		local kind = want[2] == 0x90 and "note-on" or "note-off"
		local sameBytes = got[2] == want[2] and got[3] == want[3]
		                  and (want[2] ~= 0x90 or got[4] == want[4])
		worst = math.max (worst, math.abs (got[1] - want[1]))
		check (sameBytes and math.abs (got[1] - want[1]) <= POSITION_TOLERANCE,
		       string.format ("%s: %s %d of note %d at sample %d velocity %d (got status 0x%02x note %d velocity %d at %d)",
		                      when, kind, math.ceil (i / 2), want[3], math.floor (want[1]), want[4],
		                      got[2], got[3], got[4], got[1]))
	end
	print (string.format ("%s: largest distance from the grid %d samples", when, worst))
end

local function checkTempo ()
	local tempo = Temporal.TempoMap.read ():tempo_at (Temporal.timepos_t (0))
	check (math.abs (tempo:quarter_notes_per_minute () - TEMPO) < 1e-6,
	       "the session tempo is " .. TEMPO .. " (got " .. tempo:quarter_notes_per_minute () .. ")")
	tempo = nil
end

local function setTempo ()
	local map = Temporal.TempoMap.fetch_writable ()
	map:set_tempo (Temporal.Tempo (TEMPO, TEMPO, 4), Temporal.timepos_t (0))
	Temporal.TempoMap.update (map)
	map = nil
end

local function runCreate ()
	local info = findPluginInfo ()
	if not check (info ~= nil, "Ardour found the plugin " .. PLUGIN_NAME) then
		return
	end
	check (info.creator == "Tesmaro", "its vendor is Tesmaro (got " .. tostring (info.creator) .. ")")
	check (info:is_instrument (), "it is an instrument")
	info = nil

	setTempo ()
	checkTempo ()

	local midi = ARDOUR.DataType ("midi")
	local tracks = Session:new_midi_track (ARDOUR.ChanCount (midi, 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
	                                       false, ARDOUR.PluginInfo (), nil, nil, 1, TRACK_NAME,
	                                       ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	if not check (tracks:size () == 1, "a MIDI track was made") then
		return
	end
	local track = tracks:front ()
	tracks = nil

	local proc = ARDOUR.LuaAPI.new_plugin (Session, PLUGIN_NAME, ARDOUR.PluginType.LXVST, "")
	if not check (not proc:isnil (), "the plugin was instantiated") then
		return
	end
	check (track:add_processor_by_index (proc, 0, nil, true) == 0, "the plugin sits on the track")
	local logger = ARDOUR.LuaAPI.new_luaproc (Session, LOGGER_NAME)
	if not check (not logger:isnil (), "the MIDI logger was made") then
		return
	end
	check (track:add_processor_by_index (logger, 1, nil, true) == 0, "the MIDI logger sits after the plugin")
	local plugin = proc:to_insert ():plugin (0)

	checkParameterList (plugin)

	local rejected = 0
	for _, entry in ipairs (pattern) do
		if not ARDOUR.LuaAPI.set_processor_param (proc, entry[1], entry[2]) then
			rejected = rejected + 1
		end
	end
	check (rejected == 0, "the host took every pattern parameter")
	checkPatternValues (proc, "after setting")

	local events, allNotesOff = playWindow (logger)
	checkNotes (events, allNotesOff, "first run")

	check (Session:save_state ("", false, false, false, false, false) == 0, "the session was saved")
	plugin = nil
	proc = nil
	logger = nil
	track = nil
end

local function runReload ()
	local route = Session:route_by_name (TRACK_NAME)
	if not check (not route:isnil (), "the reloaded session has the track") then
		return
	end
	local proc = processorNamed (route, PLUGIN_NAME)
	local logger = processorNamed (route, LOGGER_NAME)
	route = nil
	if not check (proc ~= nil, "the reloaded track holds the plugin")
	   or not check (logger ~= nil, "the reloaded track holds the MIDI logger") then
		return
	end
	local plugin = proc:to_insert ():plugin (0)
	check (plugin:parameter_count () == PARAMETER_COUNT, "the reloaded plugin lists " .. PARAMETER_COUNT .. " parameters")
	plugin = nil
	checkTempo ()

	-- Give the plugin's deferred work after a state load time to finish, as a person
	-- pressing play would.
	ARDOUR.LuaAPI.usleep (500000)
	checkPatternValues (proc, "after the reload")

	local events, allNotesOff = playWindow (logger)
	checkNotes (events, allNotesOff, "after the reload")
	proc = nil
	logger = nil
end

-- The engine runs on the dummy backend at a fixed rate; every run is bounded by the
-- caller's timeout.
AudioEngine:set_backend ("None (Dummy)", "", "")
local session
if phase == "create" then
	session = create_session (folder, SESSION_NAME, SAMPLE_RATE)
else
	session = load_session (folder, SESSION_NAME)
end
assert (session ~= nil, "the session could not be " .. (phase == "create" and "created" or "loaded"))
session = nil
check (Session:nominal_sample_rate () == SAMPLE_RATE, "the session runs at " .. SAMPLE_RATE .. " Hz")

local ok, message = pcall (phase == "create" and runCreate or runReload)
check (ok, "the " .. phase .. " run finished" .. (ok and "" or (": " .. tostring (message))))

-- Drop every reference to tracks and plugins before the session goes away.
collectgarbage ()
if Session:transport_rolling () then
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	waitUntil (function () return not Session:transport_rolling () end, 5)
end
AudioEngine:stop (false)
close_session ()

print (string.format ("%s: %d failed checks", phase, failures))
if failures > 0 then
	error (phase .. " run failed")
end
