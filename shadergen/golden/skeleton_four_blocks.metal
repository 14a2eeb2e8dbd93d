	float4x4 bone = float4x4(
	skeleton[int(vert.vBoneIndex.x)][0],
	skeleton[int(vert.vBoneIndex.x)][1],
	skeleton[int(vert.vBoneIndex.x)][2],
	float4(0.0,0.0,0.0,1.0)) * vert.vBoneWeights.x;

	bone = bone + float4x4(
	skeleton[int(vert.vBoneIndex.y)][0],
	skeleton[int(vert.vBoneIndex.y)][1],
	skeleton[int(vert.vBoneIndex.y)][2],
	float4(0.0,0.0,0.0,1.0)) * vert.vBoneWeights.y;

	bone =  bone + float4x4(
	skeleton[int(vert.vBoneIndex.z)][0],
	skeleton[int(vert.vBoneIndex.z)][1],
	skeleton[int(vert.vBoneIndex.z)][2],
	float4(0.0,0.0,0.0,1.0)) * vert.vBoneWeights.z;

	bone =  bone + float4x4(
	skeleton[int(vert.vBoneIndex.w)][0],
	skeleton[int(vert.vBoneIndex.w)][1],
	skeleton[int(vert.vBoneIndex.w)][2],
	float4(0.0,0.0,0.0,1.0)) * vert.vBoneWeights.w;
