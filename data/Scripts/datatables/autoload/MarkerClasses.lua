-- World marker classes: the model of each marker, its animation kind and whether its
-- animation runs in step with the other markers of the class.
MarkerClasses = {
	SzurkeNyil = { Mesh = "models/markers/szurkenyil.omod", Anim = 0, Synchronized = false },
}
