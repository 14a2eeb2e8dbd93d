	float4x4 bone = float4x4(
	skeleton[int(vert.vBoneIndex.x)][0],
	skeleton[int(vert.vBoneIndex.x)][1],
	skeleton[int(vert.vBoneIndex.x)][2],
	float4(0.0,0.0,0.0,1.0)) * vert.vBoneWeights;
