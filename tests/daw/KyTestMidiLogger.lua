ardour {
	["type"]    = "dsp",
	name        = "KY Test MIDI Logger",
	category    = "Utility",
	license     = "GPL-3.0-or-later",
	author      = "Tesmaro",
	description = [[Passes everything through and logs the MIDI events it sees, with their
session sample positions, into shared memory for the DAW integration test.]]
}

-- Shared memory layout (ints): [0] events logged, [1] samples processed while rolling,
-- [2] first rolling sample (-1 until the transport rolls), then one record of five ints
-- per event: session sample position, status, data 1, data 2, rolling flag (1 or 0).

local capacity = 2048
local header = 3
local fields = 5

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = -1, audio_out = -1 }, }
end

function dsp_init (rate)
	local shm = self:shmem ()
	shm:allocate (header + capacity * fields)
	shm:clear ()
	shm:atomic_set_int (2, -1)
end

function dsp_configure (ins, outs)
	n_out = outs
end

function dsp_runmap (bufs, in_map, out_map, n_samples, offset)
	ARDOUR.DSP.process_map (bufs, n_out, in_map, out_map, n_samples, offset)

	local shm = self:shmem ()
	local cycleStart = Session:transport_sample ()
	local rolling = Session:transport_rolling ()
	if rolling then
		shm:atomic_set_int (1, shm:atomic_get_int (1) + n_samples)
		if shm:atomic_get_int (2) < 0 then
			shm:atomic_set_int (2, cycleStart + offset)
		end
	end

	local ib = in_map:get (ARDOUR.DataType ("midi"), 0)
	if ib == ARDOUR.ChanMapping.Invalid then
		return
	end

	local count = shm:atomic_get_int (0)
	local log = shm:to_int (header):array ()
	for _, e in pairs (bufs:get_midi (ib):table ()) do
		if count >= capacity then
			break
		end
		local size = e:size ()
		local bytes = e:buffer ():array ()
		local base = count * fields
		log[base + 1] = cycleStart + e:time ()
		log[base + 2] = bytes[1]
		log[base + 3] = size > 1 and bytes[2] or 0
		log[base + 4] = size > 2 and bytes[3] or 0
		log[base + 5] = rolling and 1 or 0
		count = count + 1
	end
	shm:atomic_set_int (0, count)
end
